// Conversions from the generators' 0..1 intensities to picture bytes.
#include "tools/images/rgb_image.h"

#include <algorithm>
#include <cmath>

uint8_t toByte(double value) {
    const double clamped = std::min(1.0, std::max(0.0, value));
    return static_cast<uint8_t>(std::lround(clamped * 255.0));
}

Rgb toRgb(double red, double green, double blue) {
    return Rgb{toByte(red), toByte(green), toByte(blue)};
}
