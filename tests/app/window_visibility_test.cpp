// Whether the window can be seen, read from GLUT's status and from the X
// server (map state, _NET_WM_STATE_HIDDEN, WM_STATE Iconic) over GLUT's own
// connection; and the exit fade that ends the program between frames while
// none is drawn.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/frame_clock.h"
#include "app/frame_driver.h"
#include "app/settings.h"
#include "app/window_visibility.h"
#include "platform/x_window_shown.h"
#include "tests/support/gl_window.h"

namespace {

// An exit where none is expected would end this program with status 0 and
// hide every result; while a test runs it is turned into a failure.
bool g_exitIsUnexpected = false;

// Runs as an atexit handler, inside exit(), so it sees the end whichever code asked for it. With
// the flag down it returns and the status already chosen stands.
void failOnUnexpectedExit() {
    if (!g_exitIsUnexpected) return;
    std::fputs("the program ended unexpectedly\n", stderr);
    // _Exit replaces the status with 1 at once, without running further handlers; calling exit()
    // again from within a handler would be undefined.
    std::_Exit(1);
}

// Registered while statics are initialized, before any test runs. atexit gives 0 on success, and
// the fixture that relies on the guard checks that value before it raises the flag.
const int kExitGuardRegistered = std::atexit(failOnUnexpectedExit);

struct StatusCase {
    int status;
    bool seen;
};

TEST(WindowCanBeSeen, OnlyHiddenAndFullyCoveredStatusesOrTheServerHideIt) {
    const StatusCase cases[] = {
        {GLUT_FULLY_RETAINED, true},
        {GLUT_PARTIALLY_RETAINED, true},
        {GLUT_HIDDEN, false},
        {GLUT_FULLY_COVERED, false},
    };
    // Each status is tried with both answers from the server: with true the status alone decides,
    // with false even a fully retained window must count as unseen.
    for (const StatusCase& c : cases) {
        EXPECT_EQ(windowCanBeSeen(c.status, true), c.seen) << "status " << c.status;
        EXPECT_FALSE(windowCanBeSeen(c.status, false)) << "status " << c.status << ", off the screen by X";
    }
}

// Windows of this test's own on GLUT's connection, read as the program
// reads its window.
class XWindowShownRead : public testgl::GlTest {
protected:
    void SetUp() override {
        // The base set-up comes first because glXGetCurrentDisplay gives null unless a GLX context
        // is current on this thread.
        testgl::GlTest::SetUp();
        display_ = glXGetCurrentDisplay();
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        // Newest first, so a child goes before its parent. Destroying a parent destroys its
        // children too, and a second XDestroyWindow on such a child would raise a BadWindow error.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) XDestroyWindow(display_, *it);
        XSync(display_, False);
        testgl::pumpEvents();
    }
    Window makeWindow(Window parent, bool mapped) {
        const Window w = XCreateSimpleWindow(display_, parent, 0, 0, 16, 16, 0, 0, 0);
        if (mapped) XMapWindow(display_, w);
        // Xlib buffers requests; the round trip makes sure the server has handled the creation and
        // the map before a test reads the window's state.
        XSync(display_, False);
        made_.push_back(w);
        return w;
    }
    Window root() const { return DefaultRootWindow(display_); }
    // Replaces the whole list, so states from an earlier call are gone. An empty list leaves the
    // property in place with no atoms in it, which is a different case from a deleted property.
    void setStates(Window w, const std::vector<const char*>& names) {
        // Xlib takes format 32 data as an array of C longs, even where a long has 64 bits. Atom is
        // an unsigned long and fits; an array of 32-bit integers would be misread there.
        std::vector<Atom> atoms;
        for (const char* name : names) atoms.push_back(XInternAtom(display_, name, False));
        XChangeProperty(display_, w, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
        XSync(display_, False);
    }
    // WM_STATE holds two items, the state and the icon window, here None. The property's type is
    // the WM_STATE atom itself, hence the same atom passed twice.
    void setWmState(Window w, long state) {
        const Atom wmState = XInternAtom(display_, "WM_STATE", False);
        const long data[2] = {state, None};
        XChangeProperty(display_, w, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data), 2);
        XSync(display_, False);
    }

    Display* display_ = nullptr;
    // In order of creation, parents before their children; TearDown depends on that order.
    std::vector<Window> made_;
};

TEST_F(XWindowShownRead, MappedUnmarkedWindowIsOnScreen) {
    const pyrelux::XWindowShown shown = pyrelux::readXWindowShown(display_, makeWindow(root(), true));
    EXPECT_TRUE(shown.viewable);
    EXPECT_FALSE(shown.hiddenState);
    EXPECT_FALSE(shown.iconic);
    EXPECT_TRUE(shown.onScreen());
}

TEST_F(XWindowShownRead, UnmappedWindowOrMappedOneInAnUnmappedParentIsNotViewable) {
    EXPECT_FALSE(pyrelux::readXWindowShown(display_, makeWindow(root(), false)).viewable);
    const Window parent = makeWindow(root(), false);
    // The child is mapped but has an unmapped ancestor, which X reports as unviewable, not as
    // unmapped. Mapping the parent below makes it viewable without another call on the child.
    const Window child = makeWindow(parent, true);
    EXPECT_FALSE(pyrelux::readXWindowShown(display_, child).viewable) << "mapped child of an unmapped parent";
    EXPECT_FALSE(pyrelux::readXWindowShown(display_, child).onScreen());
    XMapWindow(display_, parent);
    XSync(display_, False);
    EXPECT_TRUE(pyrelux::readXWindowShown(display_, child).onScreen()) << "once the parent is mapped";
}

TEST_F(XWindowShownRead, HiddenStateAmongOthersMarksTheWindow) {
    const Window w = makeWindow(root(), true);
    // The hidden mark stands second, so a reader that looked only at the first atom would fail
    // here.
    setStates(w, {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN"});
    EXPECT_TRUE(pyrelux::readXWindowShown(display_, w).hiddenState);
    EXPECT_FALSE(pyrelux::readXWindowShown(display_, w).onScreen());
    setStates(w, {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE"});
    EXPECT_FALSE(pyrelux::readXWindowShown(display_, w).hiddenState);
    // Now the property exists but is empty, which must read as unmarked.
    setStates(w, {});
    EXPECT_TRUE(pyrelux::readXWindowShown(display_, w).onScreen());
}

TEST_F(XWindowShownRead, OnlyAnIconicWmStateMarksTheWindow) {
    const Window w = makeWindow(root(), true);
    setWmState(w, IconicState);
    EXPECT_TRUE(pyrelux::readXWindowShown(display_, w).iconic);
    EXPECT_FALSE(pyrelux::readXWindowShown(display_, w).onScreen());
    setWmState(w, NormalState);
    EXPECT_FALSE(pyrelux::readXWindowShown(display_, w).iconic);
    // The window stays mapped, so a withdrawn mark alone must not take it off the screen.
    setWmState(w, WithdrawnState);
    EXPECT_TRUE(pyrelux::readXWindowShown(display_, w).onScreen());
}

// The program reads the GLUT window itself: marks on that window hide it.
TEST_F(XWindowShownRead, MarksOnTheGlutWindowHideIt) {
    const Window glutWindow = glXGetCurrentDrawable();
    ASSERT_NE(glutWindow, 0u);
    // With the status fixed at fully retained, only the mark set on the server can change the
    // answers that follow.
    g_windowStatus = GLUT_FULLY_RETAINED;
    EXPECT_TRUE(windowCanBeSeenNow());
    setStates(glutWindow, {"_NET_WM_STATE_HIDDEN"});
    EXPECT_FALSE(windowCanBeSeenNow());
    XDeleteProperty(display_, glutWindow, XInternAtom(display_, "_NET_WM_STATE", False));
    XSync(display_, False);
    EXPECT_TRUE(windowCanBeSeenNow());
    // The reverse case: the server has no mark left, and the status alone hides the window.
    g_windowStatus = GLUT_FULLY_COVERED;
    EXPECT_FALSE(windowCanBeSeenNow());
    // The status is a global that outlives this test, so the covered value must not be left for
    // later ones.
    g_windowStatus = GLUT_FULLY_RETAINED;
}

class ExitBetweenFrames : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        ASSERT_EQ(kExitGuardRegistered, 0);
        g_elapsedMs = 0;
        resetSettings();
        // Raised last, once the set-up that can fail is done; from here until TearDown an exit in
        // this process turns into status 1.
        g_exitIsUnexpected = true;
    }
    void TearDown() override {
        // Must be lowered before the test program ends normally, or the handler would turn that
        // exit into a failure as well.
        g_exitIsUnexpected = false;
        g_exitStartTime = 0;
    }
};

// ESC at 5.9 s stores 5: the frame at 7701 ms is the first to end the
// program, and so is the look between frames at the same reading.
TEST_F(ExitBetweenFrames, EndsAtTheReadingThatEndsAFrame) {
    g_exitStartTime = 5;
    g_fade = 0.42f;
    finishExitBetweenFrames(6000);
    // Still with the guard up: an exit one millisecond early would end the whole program with
    // status 1.
    finishExitBetweenFrames(7700);
    EXPECT_EQ(g_fade, 0.42f) << "no frame is lit, so the brightness is left alone";
    // The statement runs in a child process, so lowering the flag there leaves this process
    // guarded. Without that line the child's handler would change the expected status 0 into 1.
    EXPECT_EXIT(
        {
            g_exitIsUnexpected = false;
            finishExitBetweenFrames(7701);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(ExitBetweenFrames, NothingEndsWithoutAnExitInProgress) {
    g_exitStartTime = 0;
    finishExitBetweenFrames(3600000);
    SUCCEED() << "still running an hour in";
}

}  // namespace
