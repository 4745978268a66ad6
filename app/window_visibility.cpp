// The window-status callback and the window's state as the server tells
// it, which together start and stop the frames.
#include "app/window_visibility.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include "app/window.h"
#include "platform/x_window_shown.h"

int g_windowStatus = GLUT_FULLY_RETAINED;
int g_windowSeen = 1;

namespace {

// The program's window as the X server knows it: GLUT draws into it
// directly, so the current drawable is the window. Without a current
// context nothing can be read and the window counts as shown.
bool onScreenByX() {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) return true;
    return pyrelux::readXWindowShown(display, window).onScreen();
}

}  // namespace

bool windowCanBeSeen(int glutStatus, bool onScreenByX) {
    return onScreenByX && glutStatus != GLUT_HIDDEN && glutStatus != GLUT_FULLY_COVERED;
}

bool windowCanBeSeenNow() { return windowCanBeSeen(g_windowStatus, onScreenByX()); }

void followVisibility(bool seen) {
    if (seen == (g_windowSeen != 0)) return;
    g_windowSeen = seen ? 1 : 0;
    // The main loop asks for frames while the flag is set; the first comes
    // at once.
    if (seen) glutPostRedisplay();
}

void onWindowStatus(int state) {
    g_windowStatus = state;
    followVisibility(windowCanBeSeenNow());
}

void onWindowStateChanged() { followVisibility(windowCanBeSeenNow()); }

void startVisibilityWatch() { glutWindowStatusFunc(onWindowStatus); }
