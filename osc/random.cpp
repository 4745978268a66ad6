// randomUnit and cosineBlend over the project's 15-bit generator.
#include "osc/random.h"

#include <cmath>

#include "platform/lcg_rand.h"

namespace {
// The generator's range: values 0..32767 are divided by 32768.
constexpr double kRandRange = 32768.0;
// The value of pi that the easing has always used.
constexpr double kEasePi = 3.141592654;
}  // namespace

double randomUnit(double scale) {
    return pyrelux::rand() / kRandRange * scale;
}

double cosineBlend(float a, float b, float t) {
    float d = static_cast<float>((1.0 - std::cos(t * kEasePi)) * 0.5);
    return (1.0 - d) * a + static_cast<double>(d) * b;
}
