// The follow-up of the full-screen key on a real window on a server without
// a window manager: it brings a window of the wrong size to 512 x 512, and
// when the test, playing a window manager, insists on a size of its own, it
// stops asking after a few requests within about a second.
#include "tests/support/gl_window.h"

#include "app/window.h"
#include "app/window_mode_follow_up.h"

// After GoogleTest: Xlib's macros (None, Bool) would clash with its names.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

constexpr int kWrongSide = 300;  // freeglut's default size, not the one f asks for
constexpr int kTileWidth = 640;  // the size the "window manager" insists on
constexpr int kTileHeight = 480;
constexpr int kWatchMs = 2500;       // well past the follow-up's end
constexpr int kMaxRequests = 3;      // "a few"
constexpr int kLastRequestMs = 1300;  // about a second after the press

class WindowModeFollowUpTest : public testgl::GlTest {
protected:
    void TearDown() override { g_fullScreen = 1; }
};

bool hasSize(int width, int height) {
    return glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height;
}

TEST_F(WindowModeFollowUpTest, BringsAWindowOfTheWrongSizeToTheWindowedSize) {
    ASSERT_TRUE(testgl::resizeWindow(kWrongSide, kWrongSide));
    g_fullScreen = 0;
    followUpWindowMode();
    int reachedAtMs = -1;
    testgl::runLoopFor(kWatchMs, [&](int ms) {
        if (reachedAtMs < 0 && hasSize(kWindowedSize, kWindowedSize)) reachedAtMs = ms;
    });
    EXPECT_TRUE(hasSize(kWindowedSize, kWindowedSize))
        << glutGet(GLUT_WINDOW_WIDTH) << " x " << glutGet(GLUT_WINDOW_HEIGHT);
    EXPECT_GE(reachedAtMs, 0);
    EXPECT_LE(reachedAtMs, kLastRequestMs);
}

TEST_F(WindowModeFollowUpTest, StopsAskingWhenTheWindowManagerKeepsItsOwnSize) {
    ASSERT_TRUE(testgl::resizeWindow(kTileWidth, kTileHeight));
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    ASSERT_NE(display, nullptr);
    g_fullScreen = 0;
    followUpWindowMode();
    int requests = 0, lastRequestMs = -1;
    testgl::runLoopFor(kWatchMs, [&](int ms) {
        if (!hasSize(kWindowedSize, kWindowedSize)) return;
        ++requests;
        lastRequestMs = ms;
        XResizeWindow(display, window, kTileWidth, kTileHeight);
        XFlush(display);
    });
    EXPECT_GE(requests, 1) << "never asked for the windowed size";
    EXPECT_LE(requests, kMaxRequests);
    EXPECT_LE(lastRequestMs, kLastRequestMs);
    testgl::runLoopFor(100, [](int) {});
    EXPECT_TRUE(hasSize(kTileWidth, kTileHeight)) << "the window manager's size was not kept";
}

}  // namespace
