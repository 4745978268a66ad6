// The main loop of passes of glutMainLoopEvent, frames while the window can
// be seen, and a sleep on both X connections while it cannot.
#include "app/main_loop.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/frame_clock.h"
#include "app/frame_driver.h"
#include "app/window.h"
#include "app/window_manager_watch.h"
#include "app/window_visibility.h"

namespace {

std::vector<long> g_timerDueMs;  // GLUT's clock, of the timers armed here

long glutNowMs() { return glutGet(GLUT_ELAPSED_TIME); }

// A pass that starts at or after a timer's due time runs it.
void forgetTimersRunBy(long passStartMs) {
    g_timerDueMs.erase(std::remove_if(g_timerDueMs.begin(), g_timerDueMs.end(),
                                      [passStartMs](long due) { return due <= passStartMs; }),
                       g_timerDueMs.end());
}

// While no frame is drawn the exit fade ends between frames, at a reading
// of the frame clock: ended now if it is over, else the milliseconds until
// it is. The fade's own arithmetic decides the end; a millisecond more if
// the estimate fell short.
long finishHiddenExit() {
    const uint32_t endMs = exitFadeEndMs();
    if (endMs == 0) return -1;
    const uint32_t nowMs = static_cast<uint32_t>(elapsedMilliseconds());
    finishExitBetweenFrames(nowMs);
    return endMs > nowMs ? static_cast<long>(endMs - nowMs) : 1;
}

long earliest(long a, long b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

// Sleeps until GLUT's connection or the watch's has something to read, or
// the earliest timer or the exit fade's end (-1: none) falls due. Events
// already read into either queue count as something to read.
void sleepForEvents(Display* glut, long exitDueMs) {
    Display* watch = windowWatchConnection();
    if (XPending(glut) > 0 || (watch != nullptr && XPending(watch) > 0)) return;
    const long timeoutMs = earliest(nextLoopTimerMs(), exitDueMs);
    pollfd connections[2] = {{ConnectionNumber(glut), POLLIN, 0}, {-1, POLLIN, 0}};
    if (watch != nullptr) connections[1].fd = ConnectionNumber(watch);
    poll(connections, watch != nullptr ? 2 : 1, static_cast<int>(timeoutMs));
}

}  // namespace

// Read after GLUT has armed the timer, so never before GLUT's own due time.
void armLoopTimer(unsigned int delayMs, void (*callback)(int), int value) {
    glutTimerFunc(delayMs, callback, value);
    g_timerDueMs.push_back(glutNowMs() + static_cast<long>(delayMs));
}


long nextLoopTimerMs() {
    if (g_timerDueMs.empty()) return -1;
    return std::max(0L, *std::min_element(g_timerDueMs.begin(), g_timerDueMs.end()) - glutNowMs());
}

void runMainLoop() {
    Display* glut = glXGetCurrentDisplay();
    for (;;) {
        const long passStartMs = glutNowMs();
        glutMainLoopEvent();
        forgetTimersRunBy(passStartMs);
        // The window closed: GLUT has destroyed it, as glutMainLoop ends then.
        if (glutGetWindow() == 0) std::exit(0);
        readWindowWatchEvents();
        if (g_windowSeen) {
            onIdle();
        } else {
            sleepForEvents(glut, finishHiddenExit());
        }
    }
}
