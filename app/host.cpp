// The host in use, GLUT's by default: its calls as the window mode makes
// them.
#include "app/host.h"

#include <GL/freeglut.h>

#include "app/window_mode.h"
#include "scene/camera.h"
#include "ui/keyboard.h"

namespace {

void glutPresentFrame() {
    glutSwapBuffers();
    windowMode().onFrameDrawn();
}

int glutWindowWidth() { return glutGet(GLUT_WINDOW_WIDTH); }
int glutWindowHeight() { return glutGet(GLUT_WINDOW_HEIGHT); }
void glutHideCursor() { glutSetCursor(GLUT_CURSOR_NONE); }

void glutStartInput() {
    glutKeyboardFunc(onKeyboard);
    glutSpecialFunc(onSpecialKeyDown);
    glutSpecialUpFunc(onSpecialKeyUp);
    glutMouseFunc(onMouseButton);
    glutPassiveMotionFunc(onMouseMotion);
    // GLUT reports motion with a button held separately from passive motion, so both go to one
    // handler.
    glutMotionFunc(onMouseMotion);
}

// Filled by position in Host's field order: the two size functions share a type, so swapping them
// would still compile.
const Host kGlutHost{glutPresentFrame, glutWindowWidth, glutWindowHeight, glutWarpPointer, glutHideCursor,
                     glutStartInput};
Host g_host = kGlutHost;

}  // namespace

const Host& host() { return g_host; }
// Copies the table, so runSaver may pass a temporary; references from host() see the new calls.
void setHost(const Host& h) { g_host = h; }
