// The smoke puff: a radial envelope whose outline wobbles with the angle,
// filled with warped fractal noise for a billowing texture.
#include "tools/images/smoke_image.h"

#include <algorithm>
#include <cmath>

#include "tools/images/noise.h"

namespace {

constexpr uint32_t kOutlineSeed = 101;
constexpr uint32_t kBillowSeed = 202;
constexpr uint32_t kWarpSeed = 303;
// Outline radius as a share of the half side: mean, wobble and the cap that
// keeps the border black.
constexpr double kOutlineMean = 0.68;
constexpr double kOutlineWobble = 0.3;
constexpr double kOutlineCap =
    1.0 - static_cast<double>(kSmokeBlackBorder + 1) / (kSmokeSide / 2);
constexpr double kOutlineFrequency = 1.6;  // lobes around the circle
constexpr double kBillowFrequency = 3.2;   // billows across the puff
constexpr double kWarpAmount = 0.35;
constexpr double kCoreFill = 0.5;  // how far the core's billows are filled towards full
// Slightly warm white, so that the particles' own tint stays in charge.
constexpr double kTint[3] = {1.0, 0.94, 0.86};

double outlineRadius(double angle) {
    const Vec3 onCircle{std::cos(angle) * kOutlineFrequency, std::sin(angle) * kOutlineFrequency,
                        0.5};
    const double r = kOutlineMean + kOutlineWobble * fractalNoise(onCircle, 3, kOutlineSeed);
    return std::min(r, kOutlineCap);
}

// Smooth fall-off from 1 at the centre to 0 at the outline, flat at both ends.
double envelope(double radius, double outline) {
    const double x = std::min(1.0, radius / outline);
    const double fall = 1.0 - x * x;
    return fall * fall;
}

double billows(double u, double v) {
    const Vec3 p{u * kBillowFrequency, v * kBillowFrequency, 1.7};
    const Vec3 warp{fractalNoise(p, 3, kWarpSeed), fractalNoise(p, 3, kWarpSeed + 1), 0.0};
    const double n = fractalNoise(p + warp * (kWarpAmount * kBillowFrequency), 5, kBillowSeed);
    return std::clamp(0.6 + 0.8 * n, 0.0, 1.0);
}

}  // namespace

RgbImage makeSmokeImage() {
    RgbImage image(kSmokeSide);
    const double half = kSmokeSide / 2.0;
    for (int row = 0; row < kSmokeSide; ++row) {
        for (int column = 0; column < kSmokeSide; ++column) {
            const double u = (column + 0.5 - half) / half;
            const double v = (row + 0.5 - half) / half;
            const double radius = std::sqrt(u * u + v * v);
            const double shape = envelope(radius, outlineRadius(std::atan2(v, u)));
            const double density = billows(u, v);
            const double filled = density + (1.0 - density) * kCoreFill * shape * shape;
            const double value = shape * filled;
            image.at(row, column) = toRgb(value * kTint[0], value * kTint[1], value * kTint[2]);
        }
    }
    return image;
}
