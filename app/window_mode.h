// The one owner of the window's mode: full screen or the 512 x 512 window.
// It alone decides what the window is asked for, from the events it takes
// (the f key, a frame drawn, a window manager gone or arrived, a configure
// of the window, a tick of its own), and acts through WindowSystem.
//
// GLUT does not change the window when asked: it notes the request and
// carries it out in a later pass of its loop, and the window system answers
// later still. Without a window manager that keeps the freedesktop
// full-screen state (twm), GLUT leaves full screen in two passes: the first
// asks for the size the program gave, the second gives back the size the
// window had before full screen. A request for full screen carried out in
// that second pass is undone at once by the size given back, and GLUT still
// counts the window full screen. So while a leave is under way every request
// waits until two frames have passed since it, and the windowed size is
// asked once more after the leave. GLUT also carries out an entry before a
// size asked in the same pass, so each of the two waits for the pass after
// the other.
//
// GLUT decides once, at start, whether a window manager makes its windows
// full screen. Where that no longer holds (no window manager at all, one
// that arrived later, one that crashed) the owner makes the requests itself
// with X calls of its own: it covers the screen, or asks the new window
// manager for the full-screen state.
//
// After each f, and each change of window manager, the window is read back
// now and then, and the mode wanted is asked for again while the window does
// not have it: a few requests within a bounded time, and none once a request
// has changed nothing, as when a window manager gives the window a size of
// its own choosing (a tile, one of two monitors). A window manager answers in
// the order asked, so the last request it gets is the mode asked for last.
#pragma once

#include "app/window_system.h"

constexpr int kWindowedSize = 512;  // pixels, width and height out of full screen
// The mouse callbacks measure the pointer from this window position.
constexpr int kPointerHomeX = 450;
constexpr int kPointerHomeY = 350;

// Which requests bring the window to full screen and back.
enum class WindowRoute {
    Glut,              // GLUT's own, to the window manager it found at start
    FullScreenState,   // the program's own, to a full-screen-state window manager GLUT never saw
    OwnCover,          // the program's own cover of the screen: no window manager can do it
};

WindowRoute routeFor(WindowManager atStart, WindowManager now);

class WindowModeOwner {
public:
    // For a window manager that runs from the start and stays, until start
    // or onWindowManager says otherwise.
    explicit WindowModeOwner(WindowSystem& system, WindowManager running = WindowManager::FullScreenState)
        : system_(system), atStart_(running), now_(running) {}

    // Gives the window its windowed size at once, then asks for full screen;
    // the pointer goes home once the window has it.
    void start(WindowManager atStart);
    void onFullScreenKey(bool fullScreen);
    void onFrameDrawn();
    void onWindowManager(WindowManager now);
    void onConfigure();
    void onTick(int token);

    bool wantsFullScreen() const { return wantFull_; }
    WindowRoute route() const { return routeFor(atStart_, now_); }
    bool followingUp() const { return followUp_.active; }
    bool homingPointer() const { return warpPending_; }
    // Requests the follow-up made since it last started.
    int followUpRequests() const { return followUp_.made; }

private:
    enum class Request { Nothing, WindowedSize, FullScreen };
    struct FollowUp {
        bool active = false;
        long startedMs = 0;
        long budgetMs = 0;
        int requestsLeft = 0;
        int made = 0;
        bool requested = false;   // a request has been made since the start
        bool seenSince = false;   // the window has been read since that request
        WindowShape beforeRequest, lastSeen;
        long dueMs = 0;
    };

    bool leaveUnderWay() const;
    bool mayAskNow(Request request) const;
    void ask(Request request);
    void waitFor(Request request);
    void carryOut(Request request);
    void enter();
    void toWindowedSize();
    void onWaitedWithoutFrames();

    bool hasWantedMode(const WindowShape& shape) const;
    void startFollowUp(long budgetMs);
    void checkMode();
    void askForWantedMode(const WindowShape& shape);
    void homePointerIfInMode();
    void keepKeyboard();

    void schedule();

    WindowSystem& system_;
    WindowManager atStart_;
    WindowManager now_;
    bool wantFull_ = true;

    // The frame count when each request was last made; none is made at start.
    long frames_ = 0;
    long leaveAt_ = -2;
    long entryAt_ = -1;
    long sizeAt_ = -1;
    Request waiting_ = Request::Nothing;
    long waitDueMs_ = 0;

    FollowUp followUp_;
    bool focusOnceInMode_ = false;  // after a window manager arrived
    bool warpPending_ = false;
    long warpLatestMs_ = 0;
    long warpDueMs_ = 0;

    bool armed_ = false;
    long armedDueMs_ = 0;
    int token_ = 0;
};

// The program's owner, on GLUT and Xlib; built on first use.
WindowModeOwner& windowMode();
