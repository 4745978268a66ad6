// The window's owner on a real window, making GLUT's own requests as for a
// window manager without the full-screen state (twm): there GLUT leaves
// full screen in two passes and gives the old size back in the second. The
// test runs GLUT's loop itself, one frame per pass as the program draws
// them, and asks at the passes where a request made straight to GLUT would
// be undone: whatever the pass, the window ends in the state asked for
// last, by the timing of the requests alone, with no request of the
// follow-up's.
#include "tests/support/gl_window.h"

#include <string>

#include "app/glut_window_system.h"
#include "app/window_mode.h"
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

class WindowModeRequestsTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        system_.tickTo(&owner_);
    }

    void TearDown() override {
        g_windowSeen = 1;
        system_.tickTo(nullptr);
        if (glutGet(GLUT_FULL_SCREEN) != 0) {
            glutLeaveFullScreen();
            passesFor(kStaysForMs);
        }
    }

    // One pass of GLUT's loop; withFrame as when the window can be seen.
    void pass(bool withFrame = true) {
        testgl::pumpEvents();
        if (withFrame) owner_.onFrameDrawn();
    }

    void passesFor(int ms, bool withFrames = true) {
        testgl::runLoopFor(ms, [this, withFrames](int) {
            if (withFrames) owner_.onFrameDrawn();
        });
    }

    // Runs the loop until the window has the shape, then a while longer, and
    // says whether it has the shape at the end, with nothing asked by the
    // follow-up.
    ::testing::AssertionResult settlesAs(const Shape& wanted, bool withFrames = true) {
        const int start = glutGet(GLUT_ELAPSED_TIME);
        while (!(currentShape() == wanted) && glutGet(GLUT_ELAPSED_TIME) - start < kSettleMs) {
            passesFor(1, withFrames);
        }
        passesFor(kStaysForMs, withFrames);
        if (!(currentShape() == wanted)) return ::testing::AssertionFailure() << describe(currentShape());
        if (owner_.followUpRequests() != 0)
            return ::testing::AssertionFailure() << "the follow-up had to ask again";
        return ::testing::AssertionSuccess();
    }

    GlutWindowSystem system_;
    WindowModeOwner owner_{system_, WindowManager::Plain};

    // Full screen from a window of the given side, so that leaving full
    // screen gives that side back.
    void startFullScreenFrom(int side) {
        ASSERT_TRUE(testgl::resizeWindow(side, side));
        owner_.onFullScreenKey(true);
        ASSERT_TRUE(settlesAs(fullScreen()));
    }
};

TEST_F(WindowModeRequestsTest, FullScreenAskedInThePassAfterALeaveIsNotUndoneBySizeGivenBack) {
    startFullScreenFrom(kWindowedSize);
    owner_.onFullScreenKey(false);
    pass();
    owner_.onFullScreenKey(true);
    EXPECT_TRUE(settlesAs(fullScreen()));
}

TEST_F(WindowModeRequestsTest, WindowedSizeAskedInThePassOfAnEntryEndsWindowed) {
    ASSERT_TRUE(testgl::resizeWindow(kWindowedSize, kWindowedSize));
    owner_.onFullScreenKey(true);
    owner_.onFullScreenKey(false);
    EXPECT_TRUE(settlesAs(kWindowed));
}

TEST_F(WindowModeRequestsTest, LeavingEndsAtTheWindowedSizeWhateverSizeFullScreenCameFrom) {
    startFullScreenFrom(kOtherSide);
    owner_.onFullScreenKey(false);
    EXPECT_TRUE(settlesAs(kWindowed));
}

// Two presses of f in one pass: the leave, then the entry that waits for it.
TEST_F(WindowModeRequestsTest, LeaveAndEntryInOnePassEndFullScreen) {
    startFullScreenFrom(kWindowedSize);
    owner_.onFullScreenKey(false);
    owner_.onFullScreenKey(true);
    EXPECT_TRUE(settlesAs(fullScreen()));
}

// No frame counts the passes while the window cannot be seen; a request
// that waits is still carried out.
TEST_F(WindowModeRequestsTest, AWaitingRequestIsCarriedOutWhileNoFrameIsDrawn) {
    startFullScreenFrom(kWindowedSize);
    g_windowSeen = 0;
    owner_.onFullScreenKey(false);
    pass(false);
    owner_.onFullScreenKey(true);
    EXPECT_TRUE(settlesAs(fullScreen(), false));
}

}  // namespace
