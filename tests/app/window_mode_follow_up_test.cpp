// The follow-up of the full-screen key on a real window on a server without
// a window manager: it brings a window of the wrong size to 512 x 512, and
// when the test, playing a window manager, insists on a size of its own, it
// stops asking once a request has changed nothing, within about a second.
#include "tests/support/gl_window.h"

#include "app/glut_window_system.h"
#include "app/window_mode.h"

// After GoogleTest: Xlib's macros (None, Bool) would clash with its names.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

constexpr int kWrongSide = 300;  // freeglut's default size, not the one f asks for
constexpr int kTileWidth = 640;  // the size the "window manager" insists on
constexpr int kTileHeight = 480;
constexpr int kWatchMs = 2500;       // well past the follow-up's end
constexpr int kOneRequest = 1;       // the one that the window manager answers with its own size
constexpr int kLastRequestMs = 1300;  // about a second after the press

class WindowModeFollowUpTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        system_.tickTo(&owner_);
    }
    void TearDown() override { system_.tickTo(nullptr); }

    GlutWindowSystem system_;
    WindowModeOwner owner_{system_, WindowManager::Absent};
};

bool hasSize(int width, int height) {
    return glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height;
}

TEST_F(WindowModeFollowUpTest, BringsAWindowOfTheWrongSizeToTheWindowedSize) {
    ASSERT_TRUE(testgl::resizeWindow(kWrongSide, kWrongSide));
    owner_.onFullScreenKey(false);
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
    owner_.onFullScreenKey(false);
    int requests = 0, lastRequestMs = -1;
    testgl::runLoopFor(kWatchMs, [&](int ms) {
        if (!hasSize(kWindowedSize, kWindowedSize)) return;
        ++requests;
        lastRequestMs = ms;
        XResizeWindow(display, window, kTileWidth, kTileHeight);
        XFlush(display);
    });
    EXPECT_GE(requests, 1) << "never asked for the windowed size";
    // The key's request, then at most the follow-up's one: it may find the
    // windowed size before the test has put its own back.
    EXPECT_LE(requests, kOneRequest + 1);
    EXPECT_LE(lastRequestMs, kLastRequestMs);
    testgl::runLoopFor(100, [](int) {});
    EXPECT_TRUE(hasSize(kTileWidth, kTileHeight)) << "the window manager's size was not kept";
}

}  // namespace
