// A driven run of the demo: the program's start-up and frames on a fixed
// clock in a window of a chosen size, for the screenshot tool and the
// benchmarks.
#include "tools/screenshot/demo_run.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include "app/frame_clock.h"
#include "app/frame_driver.h"
#include "app/window.h"
#include "platform/lcg_rand.h"
#include "platform/perf_counter.h"

namespace demorun {
namespace {

constexpr int kSizeAttempts = 200;           // round trips to wait for the size
constexpr useconds_t kSizePauseUs = 5000;    // pause between those round trips
constexpr int kSettleRoundTrips = 3;

// Frames are drawn by the caller only, never by a redisplay on the real clock.
void noDisplay() {}

// The pointer warp of initScene and any stray event would otherwise reach
// the camera at a moment that depends on the X server's timing.
void dropInput() {
    glutKeyboardFunc(nullptr);
    glutSpecialFunc(nullptr);
    glutSpecialUpFunc(nullptr);
    glutMouseFunc(nullptr);
    glutMotionFunc(nullptr);
    glutPassiveMotionFunc(nullptr);
}

// freeglut sends its pending window work, the server carries it out and
// answers, freeglut hands the answers (the reshape among them) to the callbacks.
void roundTrip() {
    glutMainLoopEvent();
    XSync(glXGetCurrentDisplay(), False);
    glutMainLoopEvent();
}

bool hasSize(int width, int height) {
    return g_windowWidth == width && g_windowHeight == height;
}

}  // namespace

void openWindow(int width, int height) {
    pyrelux::QueryPerformanceFrequency(&g_counterFrequency);
    pyrelux::QueryPerformanceCounter(&g_startCounter);
    g_elapsedMs = kStartMs;
    pyrelux::srand(g_elapsedMs);

    int argc = 1;
    char name[] = "pyrelux";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(width, height);
    glutCreateWindow("Pyrelux");
    glutReshapeFunc(onReshape);
    glutDisplayFunc(noDisplay);
}

bool startDemo(int width, int height) {
    initScene();
    dropInput();
    // The window keeps the size asked for here: the owner of the window's
    // mode, which would make it full screen, is not started in this tool.
    roundTrip();
    if (!hasSize(width, height)) glutReshapeWindow(width, height);
    for (int attempt = 0; attempt < kSizeAttempts && !hasSize(width, height); ++attempt) {
        roundTrip();
        if (!hasSize(width, height)) usleep(kSizePauseUs);
    }
    return hasSize(width, height);
}

void settleWindow() {
    for (int i = 0; i < kSettleRoundTrips; ++i) roundTrip();
}

void renderAt(uint32_t elapsedMs) {
    g_elapsedMs = elapsedMs;
    renderFrame();
}

uint32_t runFrames(uint32_t fromMs, uint32_t toMs, uint32_t stepMs) {
    uint32_t ms = fromMs;
    for (; ms < toMs; ms += stepMs) {
        renderAt(ms);
        glutSwapBuffers();
    }
    return ms;
}

}  // namespace demorun
