// The planet: an elevation field of warped fractal noise on the sphere, cut
// by a sea level that leaves a fixed share of land, coloured by height,
// moisture and latitude, with polar ice on top.
#include "tools/images/planet_image.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tools/images/noise.h"
#include "tools/images/sphere_map.h"

namespace {

// Makes the map in two passes over the pixels. The first stores an elevation for each one, because
// the sea level and the highest peak can only be found from the complete field. The second
// compares each elevation with that level, picks a sea or land colour, adds grain and lays ice
// over the result. Noise is sampled at directions on the sphere, with separate seeds for the
// separate features.
constexpr uint32_t kElevationSeed = 7;
// The warp also takes the next two seeds, and the ice shading takes kIceSeed + 1, so new seeds
// must stay clear of those.
constexpr uint32_t kWarpSeed = 17;
constexpr uint32_t kMoistureSeed = 27;
constexpr uint32_t kIceSeed = 37;
constexpr uint32_t kGrainSeed = 47;
constexpr uint32_t kRangeSeed = 57;
constexpr double kContinentFrequency = 1.3;
constexpr double kWarpFrequency = 1.1;
constexpr double kWarpAmount = 0.45;
constexpr double kMoistureFrequency = 2.2;
constexpr double kGrainFrequency = 12.0;
constexpr double kDegree = kPi / 180.0;
constexpr double kIceLatitude = 72.0 * kDegree;  // mean edge of the polar caps over the sea
constexpr double kIceWobble = 18.0 * kDegree;
constexpr double kIceReachOnLand = 10.0 * kDegree;  // land freezes nearer the equator
constexpr double kIceSoftness = 1.5 * kDegree;
constexpr double kDesertLatitude = 24.0 * kDegree;  // the dry subtropical belts

struct Colour {
    double r, g, b;
};
// Callers pass raw ratios and rely on this clamp to end their ramps: the tundra ratio at 40
// degrees is -1, which leaves the ground unchanged.
Colour mix(const Colour& a, const Colour& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

constexpr Colour kDeepSea{0.02, 0.07, 0.26};
constexpr Colour kOpenSea{0.04, 0.16, 0.42};
constexpr Colour kShallowSea{0.10, 0.36, 0.58};
constexpr Colour kForest{0.10, 0.30, 0.09};
constexpr Colour kGrass{0.30, 0.45, 0.16};
constexpr Colour kSteppe{0.55, 0.50, 0.30};
constexpr Colour kDesert{0.84, 0.71, 0.47};
constexpr Colour kTundra{0.42, 0.43, 0.34};
constexpr Colour kMountain{0.42, 0.33, 0.24};
constexpr Colour kRock{0.55, 0.52, 0.48};
constexpr Colour kIce{0.94, 0.96, 0.99};
constexpr Colour kIceShadow{0.80, 0.85, 0.92};

double elevation(const Vec3& p) {
    const Vec3 w = p * kWarpFrequency;
    const Vec3 warp{fractalNoise(w, 4, kWarpSeed), fractalNoise(w, 4, kWarpSeed + 1),
                    fractalNoise(w, 4, kWarpSeed + 2)};
    // The warp shifts the sample point by up to roughly 0.45 along each axis before the frequency
    // is applied, bending the coastlines.
    return fractalNoise((p + warp * kWarpAmount) * kContinentFrequency, 7, kElevationSeed);
}

// The elevation below which the given share of the area lies.
double levelForShare(const std::vector<double>& heights, double share) {
    std::vector<std::pair<double, double>> weighted;  // height, area weight
    double total = 0.0;
    for (size_t i = 0; i < heights.size(); ++i) {
        // Rows near the poles cover less of the sphere, so a pixel at latitude 60 counts half as
        // much as one on the equator. Counting pixels equally would distort the land share.
        const double w = rowAreaWeight(static_cast<int>(i / kPlanetSide), kPlanetSide);
        weighted.emplace_back(heights[i], w);
        total += w;
    }
    std::sort(weighted.begin(), weighted.end());
    double below = 0.0;
    for (const auto& [height, weight] : weighted) {
        below += weight;
        if (below >= share * total) {
            return height;
        }
    }
    // Reached only if rounding leaves the running sum just short of the target.
    return weighted.back().first;
}

// Depth is in elevation units below the sea level: open sea at 0.03, halfway to deep at 0.09,
// fully deep from 0.15.
Colour seaColour(double depth) {
    if (depth < 0.03) {
        return mix(kShallowSea, kOpenSea, depth / 0.03);
    }
    return mix(kOpenSea, kDeepSea, (depth - 0.03) / 0.12);
}

// height: 0 at the shore, about 1 on the highest peaks.
Colour landColour(const MapPoint& at, double height) {
    const double lat = std::fabs(at.latitude);
    const double wet = 0.5 + 0.7 * fractalNoise(at.direction * kMoistureFrequency, 5, kMoistureSeed);
    const double dryBelt = std::exp(-std::pow((lat - kDesertLatitude) / (11.0 * kDegree), 2.0));
    // With wet at 0.5, the equator gets about 0.55, between grass and forest, while latitude 24
    // gets about 0.18, between desert and steppe.
    const double moisture = wet - 0.35 * dryBelt + 0.2 * std::cos(lat) - 0.15;
    // Neighbouring bands share a colour at their limit, so no edge shows at 0.25 or 0.45.
    Colour ground = moisture > 0.45   ? mix(kGrass, kForest, (moisture - 0.45) / 0.25)
                    : moisture > 0.25 ? mix(kSteppe, kGrass, (moisture - 0.25) / 0.2)
                                      : mix(kDesert, kSteppe, moisture / 0.25);
    ground = mix(ground, kTundra, (lat - 52.0 * kDegree) / (12.0 * kDegree));
    // The height factor keeps mountains off the coast: at height 0.1 the ridges are scaled by 0.4,
    // below the 0.58 where mountain colour starts.
    const double ranges = ridgedNoise(at.direction * 3.0, 5, kRangeSeed) * std::min(1.0, height * 4.0);
    ground = mix(ground, kMountain, (ranges - 0.58) / 0.22);
    // Rock starts at 0.8, just where the mountain colour has fully taken over.
    return mix(ground, kRock, (ranges - 0.8) / 0.15);
}

// 0 outside the polar caps, 1 on them, with a wobbling, soft edge.
double iceCover(const MapPoint& at, bool land) {
    double edge = kIceLatitude + kIceWobble * fractalNoise(at.direction * 2.5, 4, kIceSeed);
    if (land) {
        edge -= kIceReachOnLand;
    }
    // Adding 0.5 centres the ramp on the edge: cover is half there and runs from 0 to 1 within
    // 0.75 degrees either side.
    return std::clamp((std::fabs(at.latitude) - edge) / kIceSoftness + 0.5, 0.0, 1.0);
}

Colour iceColour(const MapPoint& at) {
    return mix(kIce, kIceShadow, 0.5 + fractalNoise(at.direction * 9.0, 4, kIceSeed + 1));
}

Colour surfaceColour(const MapPoint& at, double e, double seaLevel, double peak) {
    const bool land = e >= seaLevel;
    Colour c = land ? landColour(at, (e - seaLevel) / (peak - seaLevel)) : seaColour(seaLevel - e);
    // Grain comes before the ice so that full ice cover hides it. It may push a channel past 1,
    // which toRgb clamps.
    const double grain = 1.0 + 0.08 * fractalNoise(at.direction * kGrainFrequency, 3, kGrainSeed);
    c = Colour{c.r * grain, c.g * grain, c.b * grain};
    return mix(c, iceColour(at), iceCover(at, land));
}

}  // namespace

RgbImage makePlanetImage() {
    std::vector<double> heights(static_cast<size_t>(kPlanetSide) * kPlanetSide);
    for (int row = 0; row < kPlanetSide; ++row) {
        for (int column = 0; column < kPlanetSide; ++column) {
            heights[row * kPlanetSide + column] =
                elevation(mapPoint(row, column, kPlanetSide).direction);
        }
    }
    // A land share of 0.32 asks for the level with 0.68 of the area below it.
    const double seaLevel = levelForShare(heights, 1.0 - kPlanetLandShare);
    const double peak = *std::max_element(heights.begin(), heights.end());
    RgbImage image(kPlanetSide);
    for (int row = 0; row < kPlanetSide; ++row) {
        for (int column = 0; column < kPlanetSide; ++column) {
            const Colour c = surfaceColour(mapPoint(row, column, kPlanetSide),
                                           heights[row * kPlanetSide + column], seaLevel, peak);
            image.at(row, column) = toRgb(c.r, c.g, c.b);
        }
    }
    return image;
}
