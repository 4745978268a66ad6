// The oscillator bank: sixty sine channels whose rates wander at random,
// each band of channels scaled by its own speed setting.
#include "osc/oscillators.h"

#include <cmath>

#include "app/settings.h"
#include "osc/random.h"

double g_oscPhase[kOscillatorCount];
double g_oscRate[kOscillatorCount];
double g_oscTargetRate[kOscillatorCount];
int g_oscActive[kOscillatorCount];

namespace {
// Rates are drawn from [0.02, 0.04) phase units per second.
constexpr double kRateSpan = 0.02;
constexpr double kRateBase = 0.02;
// Chance of a toggle or a retarget per second of frame time.
constexpr double kEventsPerSecond = 0.1;
// Share of new targets that keep their positive sign.
constexpr double kPositiveShare = 0.45;
// Per-frame easing toward the target and decay toward zero.
constexpr double kEaseFactor = 0.001;
constexpr double kDecayFactor = 0.999;
// The starfield channels turn in degrees: 57.3 degrees per radian.
constexpr double kStarfieldFactor = 57.3;
// While paused, channels 0..9 (scene clock, starfield, camera band) freeze.
constexpr int kLastPausedChannel = 9;

double newTargetRate() {
    double m = randomUnit(kRateSpan) + kRateBase;
    return randomUnit(1.0) < kPositiveShare ? m : -m;
}

// Phase advance of one channel over dt seconds, scaled by its band.
double phaseAdvance(int i, double rate, float dt, const SimSettings& s) {
    if (i == 0) return dt * s.animationRate;
    if (i <= 3) return s.rotateSpeed * rate * dt * kStarfieldFactor;
    if (i <= 6) return s.movementSpeed * rate * dt;
    if (i <= 49) return s.animationRate * rate * dt;
    return s.lightRotateSpeed * rate * dt;
}
}  // namespace

void randomizeOscillators(int count) {
    for (int i = 1; i < count; ++i) {
        g_oscPhase[i] = randomUnit(360.0);
        g_oscTargetRate[i] = randomUnit(kRateSpan) + kRateBase;
        g_oscRate[i] = g_oscTargetRate[i];
        g_oscActive[i] = 1;
    }
}

void updateOscillators(int count, float dt, const SimSettings& settings, int paused) {
    const double chance = dt * kEventsPerSecond;
    for (int i = 0; i < count; ++i) {
        if (paused != 0 && i <= kLastPausedChannel) continue;
        if (randomUnit(1.0) < chance) g_oscActive[i] = g_oscActive[i] ? 0 : 1;
        if (randomUnit(1.0) < chance) g_oscTargetRate[i] = newTargetRate();
        if (g_oscActive[i]) {
            g_oscRate[i] += (g_oscTargetRate[i] - g_oscRate[i]) * kEaseFactor;
        } else {
            g_oscRate[i] *= kDecayFactor;
        }
        g_oscPhase[i] += phaseAdvance(i, g_oscRate[i], dt, settings);
    }
}

double oscillator(int index, double frequency, double amplitude, double offset) {
    return (std::sin(frequency * g_oscPhase[index]) * 0.5 + 0.5) * amplitude + offset;
}
