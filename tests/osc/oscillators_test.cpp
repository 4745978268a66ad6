// The oscillator bank: randomisation, the pause, the per-frame easing and
// decay, the band scaling of the phase advance, and sampling.
#include <gtest/gtest.h>

#include <cmath>

#include "app/settings.h"
#include "osc/oscillators.h"
#include "osc/random.h"
#include "platform/lcg_rand.h"

namespace {

struct Bank {
    double phase[kOscillatorCount];
    double rate[kOscillatorCount];
    double target[kOscillatorCount];
    int active[kOscillatorCount];
};

Bank snapshot() {
    Bank b;
    for (int i = 0; i < kOscillatorCount; ++i) {
        b.phase[i] = g_oscPhase[i];
        b.rate[i] = g_oscRate[i];
        b.target[i] = g_oscTargetRate[i];
        b.active[i] = g_oscActive[i];
    }
    return b;
}

SimSettings unitSettings() {
    SimSettings s{};
    s.rotateSpeed = s.movementSpeed = s.animationRate = s.lightRotateSpeed = 1.0f;
    return s;
}

// The generator value that comes after `draws` draws from `seed`.
int valueAfterDraws(uint32_t seed, int draws) {
    pyrelux::srand(seed);
    for (int i = 0; i < draws; ++i) pyrelux::rand();
    return pyrelux::rand();
}

class OscillatorBank : public ::testing::Test {
protected:
    void SetUp() override {
        pyrelux::srand(777);
        randomizeOscillators(kOscillatorCount);
        g_oscPhase[0] = 0.0;
        g_oscRate[0] = g_oscTargetRate[0] = 0.03;
        g_oscActive[0] = 1;
    }
};

TEST_F(OscillatorBank, RandomizeSetsChannelsOneToFiftyNineAndSparesChannelZero) {
    g_oscPhase[0] = 12.5;
    g_oscRate[0] = -0.7;
    g_oscTargetRate[0] = 0.9;
    g_oscActive[0] = 0;
    for (int i = 1; i < kOscillatorCount; ++i) {
        g_oscActive[i] = 0;
        g_oscRate[i] = 5.0;
    }
    pyrelux::srand(4242);
    randomizeOscillators(kOscillatorCount);
    EXPECT_EQ(g_oscPhase[0], 12.5);
    EXPECT_EQ(g_oscRate[0], -0.7);
    EXPECT_EQ(g_oscTargetRate[0], 0.9);
    EXPECT_EQ(g_oscActive[0], 0);
    for (int i = 1; i < kOscillatorCount; ++i) {
        EXPECT_EQ(g_oscActive[i], 1) << i;
        EXPECT_EQ(g_oscRate[i], g_oscTargetRate[i]) << i;
        EXPECT_GE(g_oscTargetRate[i], 0.02) << i;
        EXPECT_LT(g_oscTargetRate[i], 0.04) << i;
        EXPECT_GE(g_oscPhase[i], 0.0) << i;
        EXPECT_LT(g_oscPhase[i], 360.0) << i;
    }
    // Two draws per channel, phase first, then target.
    pyrelux::srand(4242);
    for (int i = 1; i < kOscillatorCount; ++i) {
        EXPECT_EQ(g_oscPhase[i], randomUnit(360.0)) << i;
        EXPECT_EQ(g_oscTargetRate[i], randomUnit(0.02) + 0.02) << i;
    }
}

TEST_F(OscillatorBank, RandomNumbersDrawnPerChannelWithNothingDue) {
    // dt = 0: every channel draws its toggle and retarget tests and nothing
    // more; while paused channels 0..9 draw nothing at all.
    struct Case {
        int paused;
        int draws;
    };
    const Case cases[] = {{0, 2 * 60}, {1, 2 * 50}};
    for (const Case& c : cases) {
        const SimSettings s = unitSettings();
        pyrelux::srand(99);
        updateOscillators(kOscillatorCount, 0.0f, s, c.paused);
        int next = pyrelux::rand();
        EXPECT_EQ(next, valueAfterDraws(99, c.draws)) << "paused " << c.paused;
    }
}

TEST_F(OscillatorBank, PauseFreezesChannelsZeroToNineOnly) {
    const SimSettings s = unitSettings();
    for (int i = 0; i < kOscillatorCount; ++i) {
        g_oscActive[i] = i % 2;
        g_oscRate[i] = 0.01;  // off target, so easing and decay both move it
    }
    const Bank before = snapshot();
    for (int frame = 0; frame < 200; ++frame) updateOscillators(kOscillatorCount, 0.1f, s, 1);
    for (int i = 0; i <= 9; ++i) {
        EXPECT_EQ(g_oscPhase[i], before.phase[i]) << i;
        EXPECT_EQ(g_oscRate[i], before.rate[i]) << i;
        EXPECT_EQ(g_oscTargetRate[i], before.target[i]) << i;
        EXPECT_EQ(g_oscActive[i], before.active[i]) << i;
    }
    for (int i = 10; i < kOscillatorCount; ++i) {
        EXPECT_NE(g_oscPhase[i], before.phase[i]) << i;
        EXPECT_NE(g_oscRate[i], before.rate[i]) << i;
    }
    // Un-paused, the scene clock runs on from where it stopped.
    updateOscillators(kOscillatorCount, 0.05f, s, 0);
    EXPECT_DOUBLE_EQ(g_oscPhase[0], before.phase[0] + 0.05f);
}

TEST_F(OscillatorBank, ZeroStepStillEasesAndDecaysButNeverToggles) {
    const SimSettings s = unitSettings();
    for (int i = 0; i < kOscillatorCount; ++i) {
        g_oscActive[i] = i % 2;
        g_oscRate[i] = 0.01;
        g_oscTargetRate[i] = -0.03;
    }
    const Bank before = snapshot();
    updateOscillators(kOscillatorCount, 0.0f, s, 0);
    for (int i = 0; i < kOscillatorCount; ++i) {
        EXPECT_EQ(g_oscActive[i], before.active[i]) << i;
        EXPECT_EQ(g_oscTargetRate[i], -0.03) << i;
        EXPECT_EQ(g_oscPhase[i], before.phase[i]) << i;
        const double expected = g_oscActive[i] ? 0.01 + (-0.03 - 0.01) * 0.001 : 0.01 * 0.999;
        EXPECT_DOUBLE_EQ(g_oscRate[i], expected) << i;
    }
}

TEST_F(OscillatorBank, StepOfTenSecondsTogglesAndRetargetsEveryChannel) {
    // dt * 0.1 = 1 beats every draw, so each channel toggles and retargets;
    // the retarget draws the size first and then the sign (below 0.45 keeps it
    // positive).
    const SimSettings s = unitSettings();
    const Bank before = snapshot();
    pyrelux::srand(31337);
    updateOscillators(kOscillatorCount, 10.0f, s, 0);
    pyrelux::srand(31337);
    int negatives = 0;
    for (int i = 0; i < kOscillatorCount; ++i) {
        EXPECT_EQ(g_oscActive[i], 1 - before.active[i]) << i;
        randomUnit(1.0);  // toggle test
        randomUnit(1.0);  // retarget test
        double m = randomUnit(0.02) + 0.02;
        double expected = randomUnit(1.0) < 0.45 ? m : -m;
        EXPECT_EQ(g_oscTargetRate[i], expected) << i;
        if (expected < 0) ++negatives;
    }
    EXPECT_GT(negatives, 0);
    EXPECT_LT(negatives, kOscillatorCount);
}

TEST_F(OscillatorBank, EachBandAdvancesByItsOwnSetting) {
    SimSettings s{};
    s.animationRate = 2.0f;
    s.rotateSpeed = 3.0f;
    s.movementSpeed = 5.0f;
    s.lightRotateSpeed = 7.0f;
    s.cameraZ = 11.0f;  // scales nothing
    s.objectSize = 13.0f;
    const float dt = 0.05f;
    const Bank before = snapshot();
    updateOscillators(kOscillatorCount, dt, s, 0);
    EXPECT_DOUBLE_EQ(g_oscPhase[0] - before.phase[0], 2.0 * dt);
    for (int i = 1; i < kOscillatorCount; ++i) {
        double factor = i <= 3 ? 3.0 * 57.3 : i <= 6 ? 5.0 : i <= 49 ? 2.0 : 7.0;
        double expected = factor * g_oscRate[i] * dt;
        EXPECT_NEAR(g_oscPhase[i] - before.phase[i], expected, 1e-12 * before.phase[i] + 1e-15)
            << i;
    }
}

// The rate moves first (easing while active, decay while not) and the phase
// then advances at the moved rate: with every rate far off its target the
// two orders give different advances in every channel but the scene clock.
TEST_F(OscillatorBank, PhaseAdvancesAtTheRateAfterItsEasingOrDecay) {
    SimSettings s{};
    s.animationRate = 2.0f;
    s.rotateSpeed = 3.0f;
    s.movementSpeed = 5.0f;
    s.lightRotateSpeed = 7.0f;
    for (int i = 0; i < kOscillatorCount; ++i) {
        g_oscActive[i] = i % 3 == 0 ? 0 : 1;
        g_oscRate[i] = i % 2 ? 0.01 : -0.025;
        g_oscTargetRate[i] = i % 2 ? -1.5 : 2.0;  // a gap that eases the rate by a tenth or more
    }
    // A short step keeps toggles and retargets rare; this seed has none.
    const float dt = 0.004f;
    const Bank before = snapshot();
    pyrelux::srand(2024);
    updateOscillators(kOscillatorCount, dt, s, 0);
    for (int i = 0; i < kOscillatorCount; ++i) {
        // No toggle and no retarget in this frame, so the expected rate is known.
        ASSERT_EQ(g_oscActive[i], before.active[i]) << i;
        ASSERT_EQ(g_oscTargetRate[i], before.target[i]) << i;
        const double r = before.rate[i];
        const double moved = before.active[i] ? r + (before.target[i] - r) * 0.001 : r * 0.999;
        EXPECT_EQ(g_oscRate[i], moved) << i;
        if (i == 0) {
            EXPECT_DOUBLE_EQ(g_oscPhase[0] - before.phase[0], 2.0 * dt);
            continue;
        }
        const double factor = i <= 3 ? 3.0 * 57.3 : i <= 6 ? 5.0 : i <= 49 ? 2.0 : 7.0;
        const double expected = factor * moved * dt;
        const double stale = factor * r * dt;
        const double tolerance = 1e-14 * (1.0 + std::fabs(before.phase[i]));
        ASSERT_GT(std::fabs(expected - stale), 1e3 * tolerance) << i;
        EXPECT_NEAR(g_oscPhase[i] - before.phase[i], expected, tolerance) << i;
    }
}

TEST_F(OscillatorBank, SceneClockSumsTheSteps) {
    const SimSettings s = unitSettings();
    const float steps[] = {0.016f, 0.05f, 0.1f, 0.0f, 0.033f};
    double sum = 0.0;
    for (float dt : steps) {
        updateOscillators(kOscillatorCount, dt, s, 0);
        sum += dt;
    }
    EXPECT_DOUBLE_EQ(g_oscPhase[0], sum);
}

struct SampleCase {
    int index;
    double phase, frequency, amplitude, offset, expected;
};

TEST(Oscillator, MapsTheSineIntoOffsetToOffsetPlusAmplitude) {
    const double kPi = 3.14159265358979323846;
    const SampleCase cases[] = {
        {1, 0.0, 0.01, 720, -360, 0.0},                   // phase 0: the midpoint
        {2, kPi / 2 / 0.01, 0.01, 720, -360, 360.0},      // sine 1: the top
        {3, -kPi / 2 / 0.01, 0.01, 720, -360, -360.0},    // sine -1: the bottom
        {17, kPi / 6 / 40.0, 40.0, 60, -30, 15.0},        // sine 0.5
        {0, kPi / 0.25, 0.25, 80, -40, 0.0},
        {59, 1.0, 1.0, 2.0, 3.0, (std::sin(1.0) * 0.5 + 0.5) * 2.0 + 3.0},
    };
    for (const SampleCase& c : cases) {
        g_oscPhase[c.index] = c.phase;
        EXPECT_NEAR(oscillator(c.index, c.frequency, c.amplitude, c.offset), c.expected, 1e-9)
            << "channel " << c.index;
    }
}

}  // namespace
