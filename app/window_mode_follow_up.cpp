// The follow-up of the full-screen key. GLUT does not change the window when
// asked: it notes the request and carries it out later in its own loop, and
// the window system answers later still. A request for full screen made
// while GLUT still counts the window full screen is ignored (two presses of
// f in one pass of the loop), and a window manager may give the window a
// size of its own. So after each f the window is read back now and then,
// and the state that g_fullScreen names is asked for again while the window
// does not have it. Bounded: a few requests within about a second of the
// last f, and none once a request has changed nothing, as when a window
// manager or compositor gives the window a size of its own choosing (a
// tile, one of two monitors). Late answers cannot leave the window in an
// older state: the last request the window system gets is the state asked
// for last (app/window_mode_requests.h), and a window manager answers in
// the order asked.
#include "app/window_mode_follow_up.h"

#include <GL/freeglut.h>

#include "app/window.h"
#include "app/window_manager_watch.h"

namespace {

// The first look comes once GLUT's pass that carries out the key's request
// is over; later ones leave the server time to answer a request.
constexpr unsigned int kFirstCheckMs = 50;
constexpr unsigned int kCheckEveryMs = 100;
constexpr int kGiveUpAfterMs = 1000;  // after the last f
constexpr int kMaxRequests = 3;       // per press of f

struct WindowShape {
    int fullScreen, width, height;
    bool operator==(const WindowShape& o) const {
        return fullScreen == o.fullScreen && width == o.width && height == o.height;
    }
    bool operator!=(const WindowShape& o) const { return !(*this == o); }
};
constexpr WindowShape kNoShape{-1, -1, -1};

// Each press of f starts a new follow-up; timers of an earlier one find a
// newer number here and end.
int g_followUp = 0;
int g_pressedAtMs = 0;
int g_requestsLeft = 0;
WindowShape g_lastSeen = kNoShape;       // at the previous check since the last request
WindowShape g_beforeRequest = kNoShape;  // when the last request was made

WindowShape currentShape() {
    return {glutGet(GLUT_FULL_SCREEN), glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT)};
}

// Full screen is judged by GLUT's flag and a size larger than the window's:
// a window manager may make it one monitor of several or a tile, not the
// screen's size, but GLUT can also count it full screen while the window
// still has a window's size, when the request was lost.
bool isFullScreen(const WindowShape& shape) {
    return shape.fullScreen != 0 && shape.width * shape.height > kWindowedSize * kWindowedSize;
}

bool hasWantedState(const WindowShape& shape) {
    if (g_fullScreen == 0) {
        return shape.fullScreen == 0 && shape.width == kWindowedSize && shape.height == kWindowedSize;
    }
    return isFullScreen(shape);
}

// The same requests as the full-screen key makes. When GLUT counts the
// window full screen already it ignores a request for full screen, so the
// window leaves full screen first; the request for full screen then waits
// until the leave is done. Once the window manager that GLUT asks for full
// screen is gone, the window covers the screen by the program's own request.
void askForWantedState(const WindowShape& shape) {
    if (g_fullScreen != 0 && windowManagerHasGone()) {
        // GLUT would ask the window manager that is gone.
        coverScreenWithoutWindowManager();
    } else if (g_fullScreen == 0) {
        askForWindowedSize();
    } else {
        if (shape.fullScreen != 0) askToLeaveFullScreen();
        askForFullScreen();
    }
}

void checkWindowMode(int followUp);

void checkAgainLater(unsigned int delayMs) { glutTimerFunc(delayMs, checkWindowMode, g_followUp); }

void checkWindowMode(int followUp) {
    if (followUp != g_followUp) return;
    const WindowShape shape = currentShape();
    if (hasWantedState(shape)) return;
    if (glutGet(GLUT_ELAPSED_TIME) - g_pressedAtMs > kGiveUpAfterMs) return;
    // The window still moves after a request: the answer is not all in.
    if (g_beforeRequest != kNoShape && shape != g_lastSeen) {
        g_lastSeen = shape;
        checkAgainLater(kCheckEveryMs);
        return;
    }
    // Settled where the last request found it: the size is someone else's.
    if (shape == g_beforeRequest || g_requestsLeft == 0) return;
    --g_requestsLeft;
    askForWantedState(shape);
    g_beforeRequest = shape;
    g_lastSeen = kNoShape;
    checkAgainLater(kCheckEveryMs);
}

}  // namespace

void followUpWindowMode() {
    ++g_followUp;
    g_pressedAtMs = glutGet(GLUT_ELAPSED_TIME);
    g_requestsLeft = kMaxRequests;
    g_lastSeen = kNoShape;
    g_beforeRequest = kNoShape;
    checkAgainLater(kFirstCheckMs);
}
