// Deterministic hash-based gradient noise in three dimensions, so that the
// pictures come out identical on every run; sampling it on a sphere makes
// maps that wrap around in longitude without a seam.
#pragma once
#include <cstdint>

struct Vec3 {
    double x, y, z;
};

inline Vec3 operator*(const Vec3& v, double k) { return Vec3{v.x * k, v.y * k, v.z * k}; }
inline Vec3 operator+(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A well-mixed 32-bit hash of a lattice point and a seed.
uint32_t hashLattice(int x, int y, int z, uint32_t seed);
// A well-mixed 32-bit hash of two integers, for picking random numbers.
uint32_t hashPair(uint32_t a, uint32_t b);
// hashPair mapped to [0, 1).
double hashUnit(uint32_t a, uint32_t b);

// Gradient noise, roughly -1..1, zero at every lattice point.
double gradientNoise(const Vec3& p, uint32_t seed);
// Sum of octaves of gradient noise, each at twice the frequency and half the
// weight of the one before, scaled back to roughly -1..1.
double fractalNoise(const Vec3& p, int octaves, uint32_t seed);
// Ridged octaves (1 - |noise|, squared), 0..1: sharp crests for mountains.
double ridgedNoise(const Vec3& p, int octaves, uint32_t seed);
