// The window-mode requests on a real window on a server without a window
// manager, where GLUT leaves full screen in two passes and gives the old
// size back in the second. The test runs GLUT's loop itself, one frame per
// pass as the program draws them, and asks at the passes where a request
// made straight to GLUT would be undone: whatever the pass, the window ends
// in the state asked for last.
#include "tests/support/gl_window.h"

#include <string>

#include "app/window_mode_requests.h"
#include "app/window_visibility.h"

// After GoogleTest: Xlib's macros (None, Bool) would clash with its names.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

constexpr int kSettleMs = 5000;     // for a loaded machine; a quiet one takes a few passes
constexpr int kStaysForMs = 300;    // the size given back comes within a pass or two
constexpr int kOtherSide = 300;     // a size before full screen that is not the windowed one

struct Shape {
    bool fullScreen;
    int width, height;  // as the X server has the window
    bool operator==(const Shape& o) const {
        return fullScreen == o.fullScreen && width == o.width && height == o.height;
    }
};

std::string describe(const Shape& s) {
    return std::to_string(s.width) + " x " + std::to_string(s.height) +
           (s.fullScreen ? ", GLUT counts it full screen" : ", windowed for GLUT");
}

Shape currentShape() {
    XWindowAttributes attributes{};
    XGetWindowAttributes(glXGetCurrentDisplay(), glXGetCurrentDrawable(), &attributes);
    return {glutGet(GLUT_FULL_SCREEN) != 0, attributes.width, attributes.height};
}

Shape fullScreen() { return {true, glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT)}; }
const Shape kWindowed{false, kWindowedSize, kWindowedSize};

// One pass of GLUT's loop; withFrame as when the window can be seen.
void pass(bool withFrame = true) {
    testgl::pumpEvents();
    if (withFrame) noteFrameDrawn();
}

void passesFor(int ms, bool withFrames = true) {
    testgl::runLoopFor(ms, [withFrames](int) {
        if (withFrames) noteFrameDrawn();
    });
}

// Runs the loop until the window has the shape, then a while longer, and
// says whether it has the shape at the end.
bool settlesAs(const Shape& wanted, bool withFrames = true) {
    const int start = glutGet(GLUT_ELAPSED_TIME);
    while (!(currentShape() == wanted) && glutGet(GLUT_ELAPSED_TIME) - start < kSettleMs) {
        passesFor(1, withFrames);
    }
    passesFor(kStaysForMs, withFrames);
    return currentShape() == wanted;
}

class WindowModeRequestsTest : public testgl::GlTest {
protected:
    void TearDown() override {
        g_windowSeen = 1;
        if (glutGet(GLUT_FULL_SCREEN) != 0) {
            glutLeaveFullScreen();
            passesFor(kStaysForMs);
        }
    }

    // Full screen from a window of the given side, so that leaving full
    // screen gives that side back.
    void startFullScreenFrom(int side) {
        ASSERT_TRUE(testgl::resizeWindow(side, side));
        glutFullScreen();
        ASSERT_TRUE(settlesAs(fullScreen())) << describe(currentShape());
    }
};

TEST_F(WindowModeRequestsTest, FullScreenAskedInThePassAfterALeaveIsNotUndoneBySizeGivenBack) {
    startFullScreenFrom(kWindowedSize);
    askForWindowedSize();
    pass();
    askForFullScreen();
    EXPECT_TRUE(settlesAs(fullScreen())) << describe(currentShape());
}

TEST_F(WindowModeRequestsTest, WindowedSizeAskedInThePassOfAnEntryEndsWindowed) {
    ASSERT_TRUE(testgl::resizeWindow(kWindowedSize, kWindowedSize));
    askForFullScreen();
    askForWindowedSize();
    EXPECT_TRUE(settlesAs(kWindowed)) << describe(currentShape());
}

TEST_F(WindowModeRequestsTest, LeavingEndsAtTheWindowedSizeWhateverSizeFullScreenCameFrom) {
    startFullScreenFrom(kOtherSide);
    askForWindowedSize();
    EXPECT_TRUE(settlesAs(kWindowed)) << describe(currentShape());
}

TEST_F(WindowModeRequestsTest, LeaveAndEntryInOnePassEndFullScreen) {
    startFullScreenFrom(kWindowedSize);
    askToLeaveFullScreen();
    askForFullScreen();
    EXPECT_TRUE(settlesAs(fullScreen())) << describe(currentShape());
}

// No frame counts the passes while the window cannot be seen; a request
// that waits is still carried out.
TEST_F(WindowModeRequestsTest, AWaitingRequestIsCarriedOutWhileNoFrameIsDrawn) {
    startFullScreenFrom(kWindowedSize);
    g_windowSeen = 0;
    askForWindowedSize();
    pass(false);
    askForFullScreen();
    EXPECT_TRUE(settlesAs(fullScreen(), false)) << describe(currentShape());
}

}  // namespace
