// The window-mode requests, timed by the frames drawn since the last leave
// of full screen. A request made with the frame count at c is carried out
// by GLUT in the pass that draws frame c + 1; a leave also gives back the
// old size in the pass that draws frame c + 2.
#include "app/window_mode_requests.h"

#include <GL/freeglut.h>

#include "app/window_visibility.h"

namespace {

enum class Request { Nothing, WindowedSize, FullScreen };

long g_framesDrawn = 0;
// The frame count when each request was last made; none is made at start.
long g_leaveAt = -kFramesToLeaveFullScreen;
long g_entryAt = -1;
long g_sizeAt = -1;
Request g_waiting = Request::Nothing;
// Each wait has its own number; the timer of an earlier one finds another here.
int g_wait = 0;

bool leaveUnderWay() { return g_framesDrawn - g_leaveAt < kFramesToLeaveFullScreen; }
// GLUT carries out the entry before a size in the same pass, so each waits
// for the pass after the other; full screen also waits for a leave's end.
bool mayAskNow(Request request) {
    if (request == Request::FullScreen) return !leaveUnderWay() && g_sizeAt != g_framesDrawn;
    return g_entryAt != g_framesDrawn;
}

void carryOut(Request request);

// The fallback for a window whose frames are not drawn.
void onWaitedWithoutFrames(int wait) {
    if (wait != g_wait || g_waiting == Request::Nothing) return;
    if (g_windowSeen) {
        glutTimerFunc(kWaitWithoutFramesMs, onWaitedWithoutFrames, wait);
        return;
    }
    carryOut(g_waiting);
}

void waitFor(Request request) {
    g_waiting = request;
    glutTimerFunc(kWaitWithoutFramesMs, onWaitedWithoutFrames, ++g_wait);
}

void reshapeToWindowedSize() {
    const bool leaves = glutGet(GLUT_FULL_SCREEN) != 0;
    glutReshapeWindow(kWindowedSize, kWindowedSize);
    g_sizeAt = g_framesDrawn;
    if (leaves) g_leaveAt = g_framesDrawn;
    // The size given back by the leave comes after this one; ask again then.
    if (leaves || leaveUnderWay()) waitFor(Request::WindowedSize);
}

void enterFullScreen() {
    if (glutGet(GLUT_FULL_SCREEN) == 0) g_entryAt = g_framesDrawn;
    glutFullScreen();
}

void carryOut(Request request) {
    g_waiting = Request::Nothing;
    if (request == Request::FullScreen) enterFullScreen();
    if (request == Request::WindowedSize) reshapeToWindowedSize();
}

void ask(Request request) {
    if (mayAskNow(request)) {
        carryOut(request);
    } else {
        waitFor(request);
    }
}

}  // namespace

void askForWindowedSize() { ask(Request::WindowedSize); }

void askForFullScreen() { ask(Request::FullScreen); }

void askToLeaveFullScreen() {
    g_waiting = Request::Nothing;
    if (glutGet(GLUT_FULL_SCREEN) != 0) g_leaveAt = g_framesDrawn;
    glutLeaveFullScreen();
}

// A request that waited goes out only once any leave is done: the windowed
// size asked again must come after the size the leave gives back.
void noteFrameDrawn() {
    ++g_framesDrawn;
    if (g_waiting != Request::Nothing && mayAskNow(g_waiting) && !leaveUnderWay()) carryOut(g_waiting);
}
