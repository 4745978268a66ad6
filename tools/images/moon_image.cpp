// The moon: craters scattered over the sphere by a hash, summed into a
// height field that is shaded by a low light from the west, on an albedo of
// fractal highlands and dark plains with bright ejecta round young craters.
#include "tools/images/moon_image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/images/noise.h"
#include "tools/images/sphere_map.h"

namespace {

constexpr int kCraterCount = 1400;
constexpr uint32_t kCraterSeed = 0x6D6F6F6Eu;
constexpr uint32_t kPlainsSeed = 11;
constexpr uint32_t kAlbedoSeed = 23;
constexpr uint32_t kBumpSeed = 31;
// Crater radii in radians of arc: about 1 to 18 pixels on the map.
constexpr double kMinCraterRadius = 0.014;
constexpr double kMaxCraterRadius = 0.22;
constexpr double kSizeSkew = 3.2;          // most craters are small
constexpr double kDepthPerRadius = 0.3;    // bowl depth of the smallest craters, per radius
constexpr double kDepthFalloff = 0.35;     // larger craters are relatively shallower
constexpr double kWallSteepness = 2.5;     // power of the bowl: flat floor, steep walls
constexpr double kRimHeight = 0.25;        // rim crest against the bowl depth
constexpr double kRimWidth = 0.4;          // outer rim slope, in crater radii
constexpr double kFreshShare = 0.08;       // craters young enough to show ejecta
constexpr double kInfluence = 2.5;         // crater radii beyond which nothing shows
constexpr double kPlainsCraterShare = 0.35;  // the dark plains are younger: fewer craters
constexpr double kShadeStrength = 0.6;
constexpr double kLight[3] = {-0.5, 0.55, 0.67};  // east, north, up: sun in the north-west
constexpr double kMinRingShare = 0.05;     // guards the longitude slope at the poles
constexpr double kTint[3] = {1.0, 0.985, 0.96};

struct Crater {
    Vec3 centre;
    double radius;
    double depth;
    double reachCosine;  // cosine of the angle beyond which the crater leaves no trace
    bool fresh;
};

Crater craterFromHash(uint32_t key) {
    const double z = 2.0 * hashUnit(key, 1) - 1.0;
    const double angle = 2.0 * kPi * hashUnit(key, 2);
    const double ring = std::sqrt(1.0 - z * z);
    const double size = std::pow(hashUnit(key, 3), kSizeSkew);
    Crater c;
    c.centre = Vec3{ring * std::cos(angle), z, ring * std::sin(angle)};
    c.radius = kMinCraterRadius * std::pow(kMaxCraterRadius / kMinCraterRadius, size);
    c.depth = c.radius * kDepthPerRadius * std::pow(c.radius / kMinCraterRadius, -kDepthFalloff);
    c.reachCosine = std::cos(std::min(kPi, c.radius * kInfluence));
    c.fresh = hashUnit(key, 4) < kFreshShare;
    return c;
}

std::vector<Crater> scatterCraters() {
    std::vector<Crater> craters;
    for (uint32_t i = 0; i < kCraterCount; ++i) {
        craters.push_back(craterFromHash(kCraterSeed + i));
    }
    return craters;
}

// Height against the crater's depth at distance x (in radii) from its
// centre: a bowl with a flat floor rising steeply to a sharp rim crest, then
// the rim's outer slope.
double craterProfile(double x) {
    if (x < 1.0) {
        return -1.0 + (1.0 + kRimHeight) * std::pow(x, kWallSteepness);
    }
    return kRimHeight * std::exp(-std::pow((x - 1.0) / kRimWidth, 2.0));
}

struct Sample {
    double height;
    double albedo;
};

double plainsCover(const Vec3& p) {
    return std::clamp((fractalNoise(p * 1.2, 4, kPlainsSeed) - 0.02) * 4.0, 0.0, 1.0);
}

Sample surfaceAt(const Vec3& p, const std::vector<Crater>& craters) {
    const double plains = plainsCover(p);
    double albedo = 0.6 + 0.09 * fractalNoise(p * 5.0, 5, kAlbedoSeed) - 0.27 * plains;
    double height = 0.003 * fractalNoise(p * 20.0, 4, kBumpSeed);
    const double craterScale = 1.0 - (1.0 - kPlainsCraterShare) * plains;
    for (const Crater& c : craters) {
        const double cosine = dot(p, c.centre);
        if (cosine <= c.reachCosine) {
            continue;
        }
        const double x = std::acos(std::min(cosine, 1.0)) / c.radius;
        height += craterProfile(x) * c.depth * craterScale;
        if (c.fresh) {
            albedo += 0.12 * std::exp(-2.5 * std::max(0.0, x - 0.9));
        }
    }
    return Sample{height, albedo};
}

// Brightness factor of a slope under the fixed light, 1 on level ground.
double shade(double slopeEast, double slopeNorth) {
    const double n[3] = {-slopeEast, -slopeNorth, 1.0};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + 1.0);
    const double lit = (n[0] * kLight[0] + n[1] * kLight[1] + n[2] * kLight[2]) / length;
    return std::max(0.0, 1.0 + kShadeStrength * (lit / kLight[2] - 1.0));
}

}  // namespace

RgbImage makeMoonImage() {
    const std::vector<Crater> craters = scatterCraters();
    std::vector<Sample> samples(static_cast<size_t>(kMoonSide) * kMoonSide);
    for (int row = 0; row < kMoonSide; ++row) {
        for (int column = 0; column < kMoonSide; ++column) {
            samples[row * kMoonSide + column] =
                surfaceAt(mapPoint(row, column, kMoonSide).direction, craters);
        }
    }
    const double step = kPi / kMoonSide;  // radians of arc between rows and between columns
    RgbImage image(kMoonSide);
    for (int row = 0; row < kMoonSide; ++row) {
        const int north = std::max(row - 1, 0), south = std::min(row + 1, kMoonSide - 1);
        const double ring = std::max(kMinRingShare, std::cos(mapPoint(row, 0, kMoonSide).latitude));
        for (int column = 0; column < kMoonSide; ++column) {
            const int east = (column + 1) % kMoonSide, west = (column + kMoonSide - 1) % kMoonSide;
            auto h = [&](int r, int c) { return samples[r * kMoonSide + c].height; };
            const double slopeEast = (h(row, east) - h(row, west)) / (4.0 * step * ring);
            const double slopeNorth = (h(north, column) - h(south, column)) / ((south - north) * step);
            const double v = samples[row * kMoonSide + column].albedo * shade(slopeEast, slopeNorth);
            image.at(row, column) = toRgb(v * kTint[0], v * kTint[1], v * kTint[2]);
        }
    }
    return image;
}
