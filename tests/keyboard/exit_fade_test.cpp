// ESC and the exit fade it starts, run through the real frame: no exit in
// the first second, exit with status 0 once the fade is dark, a restart on
// a second ESC and a cancel on r.
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/frame_clock.h"
#include "app/frame_driver.h"
#include "app/settings.h"
#include "app/window.h"
#include "tests/support/gl_window.h"
#include "ui/keyboard.h"
#include "ui/text_overlay.h"

namespace {

constexpr unsigned char kEscape = 27;

class ExitFadeTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        g_windowWidth = testgl::kWindowWidth;
        g_windowHeight = testgl::kWindowHeight;
        frameAt(0);
        resetSettings();
        g_helpShown = 0;
    }
    void TearDown() override { resetSettings(); }
    // Sets the clock as the display callback would, without running a frame.
    static void clockAt(unsigned ms) {
        g_elapsedMs = ms;
        g_seconds = static_cast<float>(ms * 0.001);
    }
    static void frameAt(unsigned ms) {
        g_elapsedMs = ms;
        renderFrame();
    }
};

TEST_F(ExitFadeTest, EscInTheFirstSecondStartsNoExitButHidesHelpAndClears) {
    const unsigned times[] = {0, 400, 999};
    for (unsigned ms : times) {
        clockAt(ms);
        g_helpShown = 1;
        g_settings.clearEachFrame = 0;
        onKeyboard(kEscape, 0, 0);
        EXPECT_EQ(g_exitStartTime, 0) << ms;
        EXPECT_EQ(g_helpShown, 0) << ms;
        EXPECT_EQ(g_settings.clearEachFrame, 1) << ms;
    }
    // The frames after it run on, far past the end of any fade.
    EXPECT_EXIT(
        {
            for (unsigned ms = 1000; ms <= 12000; ms += 250) frameAt(ms);
            fprintf(stderr, "still running at 12 s\n");
            std::exit(3);
        },
        testing::ExitedWithCode(3), "still running at 12 s");
}

TEST_F(ExitFadeTest, EscAtFiveNineEndsWithStatusZeroInTheFirstFramePast7Point7) {
    EXPECT_EXIT(
        {
            frameAt(5800);
            clockAt(5900);
            onKeyboard(kEscape, 0, 0);
            if (g_exitStartTime != 5) std::exit(2);
            for (unsigned ms = 6000; ms <= 7700; ms += 100) frameAt(ms);
            fprintf(stderr, "alive at 7.7 s with brightness %.3f\n", g_fade);
            frameAt(7701);
            std::exit(1);
        },
        testing::ExitedWithCode(0), "alive at 7.7 s with brightness 0.100");
}

TEST_F(ExitFadeTest, EscDuringTheFadeRestartsItFromTheCurrentSecond) {
    clockAt(5900);
    onKeyboard(kEscape, 0, 0);
    ASSERT_EQ(g_exitStartTime, 5);
    frameAt(6500);
    EXPECT_NEAR(g_fade, 0.5f, 1e-6f);
    clockAt(6500);
    onKeyboard(kEscape, 0, 0);
    EXPECT_EQ(g_exitStartTime, 6);
    frameAt(6600);
    EXPECT_NEAR(g_fade, 0.8f, 1e-6f);
}

TEST_F(ExitFadeTest, ResetDuringTheFadeCancelsTheExit) {
    EXPECT_EXIT(
        {
            clockAt(5900);
            onKeyboard(kEscape, 0, 0);
            frameAt(6500);
            if (g_fade > 0.6f) std::exit(2);
            clockAt(6500);
            onKeyboard('r', 0, 0);
            if (g_exitStartTime != 0 || g_fade != 1.0f) std::exit(4);
            for (unsigned ms = 6600; ms <= 12000; ms += 100) frameAt(ms);
            fprintf(stderr, "still running at 12 s\n");
            std::exit(3);
        },
        testing::ExitedWithCode(3), "still running at 12 s");
}

}  // namespace
