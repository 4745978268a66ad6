// What the owner of the window's mode can ask of the window system and read
// back from it. The program fills it with GLUT and Xlib (app/glut_window_
// system.h); the unit tests with a fake window system and a fake clock.
#pragma once

// The window manager that runs, as far as full screen goes: none at all,
// one that keeps no freedesktop full-screen state (twm), or one that does.
enum class WindowManager { Absent, Plain, FullScreenState };

// The window as the X server has it, and what GLUT believes of it.
struct WindowShape {
    bool glutFullScreen = false;  // GLUT counts the window full screen
    int x = 0, y = 0;             // the window's corner on the screen, in pixels
    int width = 0, height = 0;
    bool fullScreenState = false;  // _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN
    bool managed = false;          // a window manager has taken it: WM_STATE is set
    int screenWidth = 0, screenHeight = 0;

    bool operator==(const WindowShape& o) const {
        return glutFullScreen == o.glutFullScreen && x == o.x && y == o.y && width == o.width &&
               height == o.height && fullScreenState == o.fullScreenState && managed == o.managed;
    }
    bool operator!=(const WindowShape& o) const { return !(*this == o); }
};

// Where the keyboard goes: nowhere, to the window under the pointer, to
// the program's window, or to another window (a window manager's own).
enum class Focus { Nowhere, FollowsPointer, Program, Elsewhere };

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // GLUT's requests, which it carries out in its next pass.
    virtual void enterFullScreen() = 0;  // glutFullScreen
    virtual void leaveFullScreen() = 0;  // glutLeaveFullScreen
    virtual void askSize(int width, int height) = 0;  // glutReshapeWindow
    virtual bool glutCountsFullScreen() = 0;

    // The program's own X requests, sent at once.
    // Resizes the window; with waitForAnswer, waits (bounded) until the
    // answer is in GLUT's queue, for GLUT's next pass to read first.
    virtual void resizeNow(int width, int height, bool waitForAnswer) = 0;
    // Moves and sizes the window to the whole screen and raises it.
    virtual void coverScreen() = 0;
    // Asks the window manager to add or remove the full-screen state.
    virtual void askFullScreenState(bool on) = 0;
    // Writes or removes the full-screen state on the window itself, where a
    // window manager that starts later reads it when it takes the window.
    virtual void markFullScreenState(bool on) = 0;
    virtual Focus focus() = 0;
    virtual void takeFocus() = 0;
    // Moves the pointer to a point of the window, from its top-left corner.
    virtual void warpPointer(int x, int y) = 0;
    // The pointer is at that point of the window.
    virtual bool pointerAt(int x, int y) = 0;

    virtual WindowShape shape() = 0;
    // Frames are being drawn: the window can be seen.
    virtual bool framesComing() = 0;

    // The clock, in milliseconds, and one tick to come back at, which
    // arrives as WindowModeOwner::onTick(token). A tick cannot be taken back.
    virtual long nowMs() = 0;
    virtual void armTick(long delayMs, int token) = 0;
};
