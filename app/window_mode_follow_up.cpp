// The follow-up of the full-screen key. GLUT does not change the window when
// asked: it notes the request and carries it out later in its own loop, and
// the window system answers later still. A second request made before the
// first is done can be lost or undo it (two presses of f in one pass of the
// loop leave full screen but never come back; leaving full screen restores
// the size the window had before, after any size asked for meanwhile). So
// after each f the window is read back now and then, and the state that
// g_fullScreen names is asked for again while the window does not have it.
// Bounded: a few requests within about a second of the last f, and none once
// a request has changed nothing, as when a window manager or compositor
// gives the window a size of its own choosing (a tile, one of two monitors).
#include "app/window_mode_follow_up.h"

#include <GL/freeglut.h>

#include "app/window.h"

namespace {

// The first look comes once GLUT's pass that carries out the key's request
// is over; later ones leave the server time to answer a request.
constexpr unsigned int kFirstCheckMs = 50;
constexpr unsigned int kCheckEveryMs = 100;
constexpr int kGiveUpAfterMs = 1000;         // after the last f
constexpr int kMaxRequests = 3;              // per press of f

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

bool hasWantedState(const WindowShape& shape) {
    if (g_fullScreen == 0) {
        return shape.fullScreen == 0 && shape.width == kWindowedSize && shape.height == kWindowedSize;
    }
    return shape.fullScreen != 0 && shape.width == glutGet(GLUT_SCREEN_WIDTH) &&
           shape.height == glutGet(GLUT_SCREEN_HEIGHT);
}

// The same calls as the full-screen key makes.
void askForWantedState() {
    if (g_fullScreen == 0) {
        glutReshapeWindow(kWindowedSize, kWindowedSize);
    } else {
        glutFullScreen();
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
    askForWantedState();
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
