// Gradient noise from an integer hash of the lattice: no tables, no global
// random state, the same numbers on every run.
#include "tools/images/noise.h"

#include <cmath>

namespace {

// Builds smooth noise by hashing the lattice corners round a point into gradient directions and
// blending their contributions. The fractal and ridged sums call that noise once per octave and
// divide by the summed weights. Nothing is kept between calls, so results depend on the arguments
// alone.
constexpr int kGradientCount = 16;
// The twelve cube-edge directions, four repeated to make sixteen.
constexpr Vec3 kGradients[kGradientCount] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
    {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1},
    {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};
constexpr double kNoiseScale = 1.0 / 1.05;  // brings the peaks to about +-1
constexpr double kOctaveGain = 0.5;
constexpr double kOctaveLacunarity = 2.0;
constexpr uint32_t kOctaveSeedStep = 0x9E3779B9u;

uint32_t finalMix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// Quintic ease: zero first and second derivative at 0 and 1.
double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

double lerp(double a, double b, double t) { return a + (b - a) * t; }

double cornerContribution(int x, int y, int z, const Vec3& offset, uint32_t seed) {
    const Vec3& g = kGradients[hashLattice(x, y, z, seed) % kGradientCount];
    return dot(g, offset);
}

}  // namespace

// Mixing after each coordinate makes their order count, so (1, 2, 3) and (2, 1, 3) hash
// differently. Negative coordinates wrap modulo 2^32 in the casts, which is well defined.
uint32_t hashLattice(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x27D4EB2Fu;
    h ^= static_cast<uint32_t>(x) * 0x8DA6B343u;
    h = finalMix(h);
    h ^= static_cast<uint32_t>(y) * 0xD8163841u;
    h = finalMix(h);
    h ^= static_cast<uint32_t>(z) * 0xCB1AB31Fu;
    return finalMix(h);
}

uint32_t hashPair(uint32_t a, uint32_t b) { return finalMix(finalMix(a * 0x9E3779B1u) ^ b); }

// Dividing by 2^32 keeps the result below 1, even for the largest hash, 4294967295.
double hashUnit(uint32_t a, uint32_t b) { return hashPair(a, b) / 4294967296.0; }

double gradientNoise(const Vec3& p, uint32_t seed) {
    // Floor, not a bare cast, keeps the fractions in 0..1 for negative input: -0.25 gives cell -1
    // and fraction 0.75, where truncation would give cell 0 and -0.25.
    const int x0 = static_cast<int>(std::floor(p.x));
    const int y0 = static_cast<int>(std::floor(p.y));
    const int z0 = static_cast<int>(std::floor(p.z));
    const double fx = p.x - x0, fy = p.y - y0, fz = p.z - z0;
    double corners[8];
    for (int c = 0; c < 8; ++c) {
        // Bits 0, 1 and 2 of c select the x, y and z side, so corner 5 is (1, 0, 1). The blends
        // below rely on this numbering.
        const int dx = c & 1, dy = (c >> 1) & 1, dz = (c >> 2) & 1;
        corners[c] = cornerContribution(x0 + dx, y0 + dy, z0 + dz,
                                        Vec3{fx - dx, fy - dy, fz - dz}, seed);
    }
    const double u = fade(fx), v = fade(fy), w = fade(fz);
    const double front = lerp(lerp(corners[0], corners[1], u), lerp(corners[2], corners[3], u), v);
    const double back = lerp(lerp(corners[4], corners[5], u), lerp(corners[6], corners[7], u), v);
    return lerp(front, back, w) * kNoiseScale;
}

double fractalNoise(const Vec3& p, int octaves, uint32_t seed) {
    double sum = 0.0, weight = 1.0, totalWeight = 0.0, frequency = 1.0;
    for (int octave = 0; octave < octaves; ++octave) {
        // A separate seed per octave keeps the finer layers from repeating the coarse pattern at a
        // smaller size.
        sum += weight * gradientNoise(p * frequency, seed + octave * kOctaveSeedStep);
        totalWeight += weight;
        weight *= kOctaveGain;
        frequency *= kOctaveLacunarity;
    }
    // Four octaves weigh 1.875 in total. At least one octave is required, or this divides zero by
    // zero.
    return sum / totalWeight;
}

double ridgedNoise(const Vec3& p, int octaves, uint32_t seed) {
    double sum = 0.0, weight = 1.0, totalWeight = 0.0, frequency = 1.0;
    for (int octave = 0; octave < octaves; ++octave) {
        // Zero crossings of the noise become the crests: 0 gives 1, while 0.5 or -0.5 gives 0.25
        // once squared.
        const double ridge = 1.0 - std::fabs(gradientNoise(p * frequency, seed + octave * kOctaveSeedStep));
        sum += weight * ridge * ridge;
        totalWeight += weight;
        weight *= kOctaveGain;
        frequency *= kOctaveLacunarity;
    }
    return sum / totalWeight;
}
