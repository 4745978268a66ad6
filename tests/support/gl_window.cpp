// Window creation and GL state reset for the tests that need a context.
#include "tests/support/gl_window.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testgl {

namespace {
// freeglut numbers windows from 1, so 0 means none exists yet; a failed attempt leaves it 0 and
// the next call tries again.
int g_window = 0;

// freeglut ends the program if a window has to be redrawn with no display callback set, so an
// empty one is registered.
void noDisplay() {}

// freeglut ends the process when it cannot open the display; asking first
// turns that into a test failure that says why.
bool displayAnswers() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XCloseDisplay(display);
    return true;
}
}  // namespace

int ensureWindow() {
    if (g_window != 0) return g_window;
    if (!displayAnswers()) {
        const char* name = std::getenv("DISPLAY");
        ADD_FAILURE() << "GL tests need an X display; DISPLAY='" << (name ? name : "")
                      << "' does not answer (run them under bash tools/with_display.sh)";
        return 0;
    }
    int argc = 1;
    char name[] = "pyrelux-test";
    char* argv[] = {name, nullptr};
    // A second glutInit is an error in freeglut; the early return above keeps this to one call.
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(kWindowWidth, kWindowHeight);
    g_window = glutCreateWindow("pyrelux-test");
    glutDisplayFunc(noDisplay);
    // By default freeglut exits the process when a window is closed.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    for (int i = 0; i < 20; ++i) pumpEvents();
    return g_window;
}

void pumpEvents() { glutMainLoopEvent(); }

// The callback gets the time read before the events were pumped, so its values stay below `ms` and
// may skip some; with `ms` 0 it does not run.
void runLoopFor(int ms, const std::function<void(int)>& afterEachPass) {
    const int start = glutGet(GLUT_ELAPSED_TIME);
    for (int now = start; now - start < ms; now = glutGet(GLUT_ELAPSED_TIME)) {
        pumpEvents();
        afterEachPass(now - start);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A reshape is only a request to the X server, so events are pumped until the new size is
// reported, for 500 passes at most.
bool resizeWindow(int width, int height) {
    ensureWindow();
    if (glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height) return true;
    glutReshapeWindow(width, height);
    for (int i = 0; i < 500; ++i) {
        pumpEvents();
        if (glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height) {
            return true;
        }
    }
    return false;
}

std::vector<uint8_t> readPixels(int x, int y, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // Rows must be packed tightly to fit the vector: an alignment of 8 would pad a 3-pixel row
    // from 12 to 16 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

Rgba pixelAt(int x, int y) {
    std::vector<uint8_t> p = readPixels(x, y, 1, 1);
    return Rgba{p[0], p[1], p[2], p[3]};
}

void clearGlErrors() {
    // Each glGetError call clears one flag, hence the loop; the bound ends it where errors keep
    // coming, as they can without a current context.
    for (int i = 0; i < 100 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

bool pointerInWindow(PointerSpot* spot) {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned int buttons = 0;
    // The position is relative to the window with y counted down from the top, unlike readPixels,
    // which counts up from the bottom.
    return XQueryPointer(display, window, &root, &child, &rootX, &rootY, &spot->x, &spot->y,
                         &buttons) == True;
}

ServerGrab::ServerGrab() {
    Display* display = glXGetCurrentDisplay();
    if (display != nullptr) XGrabServer(display);
}

ServerGrab::~ServerGrab() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) return;
    XUngrabServer(display);
    // The ungrab is only queued until the connection is flushed; without this, other clients could
    // stay blocked.
    XSync(display, False);
}

void GlTest::SetUp() {
    ASSERT_NE(ensureWindow(), 0);
    ASSERT_TRUE(resizeWindow(kWindowWidth, kWindowHeight));
    const GLenum switches[] = {GL_BLEND,    GL_TEXTURE_2D, GL_DEPTH_TEST, GL_LIGHTING,
                               GL_LIGHT0,   GL_CULL_FACE,  GL_ALPHA_TEST, GL_FOG,
                               GL_COLOR_MATERIAL};
    for (GLenum s : switches) glDisable(s);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthFunc(GL_LESS);
    // glClear obeys the depth mask, so writing has to be on again before the clear below.
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_ONE, GL_ZERO);
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, kWindowWidth, kWindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Last, so that errors left by an earlier test or raised during this reset do not count
    // against the test about to run.
    clearGlErrors();
}

}  // namespace testgl
