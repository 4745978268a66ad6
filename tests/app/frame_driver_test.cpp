// The frame driver, run by setting the millisecond clock and calling
// renderFrame: the clamped step, the frame-rate count, the fades, the exit
// and its cancellation, the occasional reseed and the title splash.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/frame_clock.h"
#include "app/frame_driver.h"
#include "app/settings.h"
#include "app/window.h"
#include "osc/oscillators.h"
#include "particles/particle_system.h"
#include "platform/lcg_rand.h"
#include "scene/camera.h"
#include "tests/support/gl_window.h"
#include "ui/text_overlay.h"

namespace {

// A frame that calls exit(0) where it should not would end this program
// with status 0 and hide every result; while a test runs, such an exit is
// turned into a failure instead.
bool g_exitIsUnexpected = false;

void failOnUnexpectedExit() {
    if (!g_exitIsUnexpected) return;
    std::fputs("a frame ended the process unexpectedly\n", stderr);
    std::_Exit(1);
}

const int kExitGuardRegistered = std::atexit(failOnUnexpectedExit);

class FrameDriver : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        ASSERT_EQ(kExitGuardRegistered, 0);
        g_windowWidth = testgl::kWindowWidth;
        g_windowHeight = testgl::kWindowHeight;
        g_elapsedMs = 0;
        resetSettings();
        randomizeOscillators(kOscillatorCount);
        g_oscPhase[0] = 0.0;
        g_seconds = 0.0f;
        g_prevSeconds = 0.0;
        g_frameDelta = 0.0f;
        g_framesThisSecond = 0;
        g_nextSecond = 1.0;
        g_framesPerSecond = 30;
        g_helpShown = 0;
        g_text.messageExpiry = 0.0;
        g_exitIsUnexpected = true;
    }
    void TearDown() override {
        g_exitIsUnexpected = false;
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    static void frameAt(uint32_t ms) {
        g_elapsedMs = ms;
        renderFrame();
    }
};

struct StepCase {
    int previousMs;  // -1: the first frame of the run
    uint32_t ms;
    float step;
};

TEST_F(FrameDriver, StepIsClampedAndDrivesTheSceneClock) {
    const StepCase cases[] = {
        {-1, 400, 0.05f}, {-1, 80, 0.08f},     {-1, 100, 0.1f},    {1000, 1100, 0.1f},
        {1000, 1101, 0.05f}, {1000, 1000, 0.0f}, {7000, 9500, 0.05f},
    };
    for (const StepCase& c : cases) {
        g_prevSeconds = 0.0;
        if (c.previousMs >= 0) frameAt(static_cast<uint32_t>(c.previousMs));
        const double clockBefore = g_oscPhase[0];
        frameAt(c.ms);
        EXPECT_EQ(g_frameDelta, c.step) << c.previousMs << " -> " << c.ms;
        EXPECT_EQ(g_seconds, static_cast<float>(c.ms * 0.001)) << c.ms;
        EXPECT_EQ(g_prevSeconds, static_cast<double>(g_seconds)) << c.ms;
        // The scene clock, at animation rate 1, advances by the clamped step.
        EXPECT_DOUBLE_EQ(g_oscPhase[0] - clockBefore, c.step) << c.ms;
    }
}

TEST_F(FrameDriver, PauseStopsTheSceneClock) {
    frameAt(1000);
    const double clock = g_oscPhase[0];
    g_cameraPaused = 1;
    frameAt(1050);
    frameAt(1100);
    EXPECT_EQ(g_oscPhase[0], clock);
    g_cameraPaused = 0;
    frameAt(1150);
    EXPECT_NEAR(g_oscPhase[0], clock + 0.05, 1e-6);
}

TEST_F(FrameDriver, FrameRateSampledAtTheFirstFrameOfEachSecond) {
    frameAt(200);
    frameAt(500);
    frameAt(999);
    EXPECT_EQ(g_framesPerSecond, 30);
    EXPECT_EQ(g_framesThisSecond, 3);
    frameAt(1000);  // counts itself
    EXPECT_EQ(g_framesPerSecond, 4);
    EXPECT_EQ(g_framesThisSecond, 0);
    EXPECT_EQ(g_nextSecond, 2.0);
    frameAt(1500);
    EXPECT_EQ(g_framesPerSecond, 4);
    // A stall to 5.5 s: one sample per frame, each of one frame, until the
    // schedule has caught up with the clock.
    const uint32_t afterStall[] = {5500, 5510, 5520, 5530};
    double expectedNext = 3.0;
    int expectedSample = 2;
    for (uint32_t ms : afterStall) {
        frameAt(ms);
        EXPECT_EQ(g_framesPerSecond, expectedSample) << ms;
        EXPECT_EQ(g_nextSecond, expectedNext) << ms;
        expectedNext += 1.0;
        expectedSample = 1;
    }
    frameAt(5540);
    EXPECT_EQ(g_framesPerSecond, 1);
    EXPECT_EQ(g_framesThisSecond, 1);
    frameAt(6000);
    EXPECT_EQ(g_framesPerSecond, 2);
    EXPECT_EQ(g_nextSecond, 7.0);
}

TEST_F(FrameDriver, FadesInOverTheFirstTwoSeconds) {
    struct Case {
        uint32_t ms;
        float fade;
    };
    const Case cases[] = {{0, 0.0f}, {500, 0.146447f}, {1000, 0.5f}, {1900, 0.993844f}};
    for (const Case& c : cases) {
        frameAt(c.ms);
        EXPECT_NEAR(g_fade, c.fade, 1e-5) << c.ms;
    }
    // From two seconds on the fade-in leaves the brightness alone.
    g_fade = 0.42f;
    frameAt(2000);
    EXPECT_EQ(g_fade, 0.42f);
}

TEST_F(FrameDriver, ExitFadeEndsTheProgramOncePastSevenPointSeven) {
    frameAt(5000);
    g_exitStartTime = 5;  // ESC at 5.9 s keeps the whole second
    frameAt(5900);
    EXPECT_NEAR(g_fade, 0.7f, 1e-5);
    frameAt(7000);
    EXPECT_NEAR(g_fade, 1.0f / 3.0f, 1e-5);
    frameAt(7700);  // exactly 0.1 is not yet below it
    EXPECT_GE(g_fade, 0.1f);
    EXPECT_EXIT(
        {
            g_exitIsUnexpected = false;
            frameAt(7701);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(FrameDriver, ResetCancelsTheExit) {
    frameAt(6000);
    g_exitStartTime = 5;
    frameAt(6500);
    EXPECT_NEAR(g_fade, 0.5f, 1e-5);
    resetSettings();
    EXPECT_EQ(g_exitStartTime, 0);
    EXPECT_EQ(g_fade, 1.0f);
    // Well past the old exit time the program keeps running at full light.
    frameAt(8000);
    frameAt(9000);
    EXPECT_EQ(g_fade, 1.0f);
}

TEST_F(FrameDriver, HyperspaceModeKeepsEarlierFrames) {
    // A red buffer, then a frame; the corner away from the scene shows
    // whether the frame cleared it.
    g_settings.universeOn = 0;
    for (int clearEachFrame : {0, 1}) {
        g_settings.clearEachFrame = clearEachFrame;
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        frameAt(12000);
        const testgl::Rgba corner = testgl::pixelAt(testgl::kWindowWidth - 4, 4);
        EXPECT_EQ(corner.r, clearEachFrame ? 0 : 255) << "clearEachFrame " << clearEachFrame;
    }
}

// Everything a frame reads or changes outside the GL, to run one frame
// twice from the same start.
struct FrameState {
    double phase[kOscillatorCount], rate[kOscillatorCount], target[kOscillatorCount];
    int active[kOscillatorCount];
    ParticleSystem particles;
    double camX, camY, camZ, camPitch, camHeading;
    float pathT;
    int pathFrom, pathTo;
};

void save(FrameState& s) {
    std::memcpy(s.phase, g_oscPhase, sizeof s.phase);
    std::memcpy(s.rate, g_oscRate, sizeof s.rate);
    std::memcpy(s.target, g_oscTargetRate, sizeof s.target);
    std::memcpy(s.active, g_oscActive, sizeof s.active);
    s.particles = g_particles;
    s.camX = g_camX, s.camY = g_camY, s.camZ = g_camZ;
    s.camPitch = g_camPitch, s.camHeading = g_camHeading;
    s.pathT = g_pathT, s.pathFrom = g_pathFrom, s.pathTo = g_pathTo;
}

void restore(const FrameState& s) {
    std::memcpy(g_oscPhase, s.phase, sizeof s.phase);
    std::memcpy(g_oscRate, s.rate, sizeof s.rate);
    std::memcpy(g_oscTargetRate, s.target, sizeof s.target);
    std::memcpy(g_oscActive, s.active, sizeof s.active);
    g_particles = s.particles;
    g_camX = s.camX, g_camY = s.camY, g_camZ = s.camZ;
    g_camPitch = s.camPitch, g_camHeading = s.camHeading;
    g_pathT = s.pathT, g_pathFrom = s.pathFrom, g_pathTo = s.pathTo;
    g_prevSeconds = 11.95;
    g_nextSecond = 13.0;
}

// The first seed from `from` on whose first generator value is (or is not)
// at most 3276, the values whose randomUnit(1.0) is below 0.1.
uint32_t seedWithFirstDraw(bool low, uint32_t from) {
    for (uint32_t seed = from;; ++seed) {
        pyrelux::srand(seed);
        if ((pyrelux::rand() <= 3276) == low) return seed;
    }
}

TEST_F(FrameDriver, ReseedsFromTheClockOnALowFirstDraw) {
    FrameState start;
    save(start);
    const uint32_t seeds[] = {seedWithFirstDraw(true, 1), seedWithFirstDraw(true, 1000),
                              seedWithFirstDraw(false, 1)};
    int nextValue[3];
    double lastRate[3];
    for (int i = 0; i < 3; ++i) {
        restore(start);
        pyrelux::srand(seeds[i]);
        frameAt(12000);
        nextValue[i] = pyrelux::rand();
        lastRate[i] = g_oscTargetRate[kOscillatorCount - 1];
    }
    // Both low first draws reseed with 12000 and so continue alike.
    EXPECT_EQ(nextValue[0], nextValue[1]);
    EXPECT_EQ(lastRate[0], lastRate[1]);
    // A high first draw keeps the old sequence.
    EXPECT_NE(nextValue[0], nextValue[2]);
}

TEST(TitleAlpha, FadesWithTheSquareRootOfTime) {
    struct Case {
        float seconds, alpha;
    };
    const Case cases[] = {{0.0f, 1.0f}, {2.5f, 0.5f}, {5.0f, 0.292893f}, {9.0f, 0.051317f},
                          {10.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(titleAlpha(c.seconds), c.alpha, 1e-5) << c.seconds;
}

TEST_F(FrameDriver, TitleSplashLeavesTheMessageLineAndColourAlone) {
    std::strcpy(g_text.message, "Reset");
    g_text.messageX = 10;
    g_text.messageY = 25;
    g_text.textColour[3] = 1.0f;
    for (int i = 0; i < 20; ++i) {
        drawTitleSplash("Pyrelux", 102, 153, 60.0f, 0.3f);
        ASSERT_STREQ(g_text.message, "Reset");
        ASSERT_EQ(g_text.messageX, 10);
        ASSERT_EQ(g_text.messageY, 25);
        ASSERT_EQ(g_text.recordMessage, 1);
        ASSERT_EQ(g_text.textColour[3], 1.0f);
    }
}

}  // namespace
