// Program entry: clock start, seeding, the GLUT window and its callbacks,
// then the main loop, which never returns.
#include <GL/freeglut.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/frame_clock.h"
#include "app/frame_driver.h"
#include "app/window.h"
#include "app/window_manager_watch.h"
#include "app/window_mode_follow_up.h"
#include "platform/lcg_rand.h"
#include "platform/perf_counter.h"
#include "platform/x_error_guard.h"

int main(int argc, char** argv) {
    pyrelux::QueryPerformanceFrequency(&g_counterFrequency);
    pyrelux::QueryPerformanceCounter(&g_startCounter);
    g_elapsedMs = static_cast<uint32_t>(elapsedMilliseconds());
    pyrelux::srand(g_elapsedMs);

    // A window manager gone without tidying up must not stop the start.
    pyrelux::tolerateStaleWindowManagerCheck(argv[0]);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    // The windowed size, not 0 x 0: GLUT gives a window that leaves full
    // screen the size it had before, and a window smaller than the one f
    // asks for would, for a moment, leave the pointer outside it, which on
    // a desktop whose focus follows the pointer sends keys elsewhere.
    glutInitWindowSize(kWindowedSize, kWindowedSize);
    glutCreateWindow("Pyrelux");
    pyrelux::endStaleWindowManagerTolerance();
    glutReshapeFunc(onReshape);
    glutDisplayFunc(onDisplay);
    glutIdleFunc(onIdle);

    if (!initScene()) {
        std::printf("App cannot initialize.\n");
        std::exit(0);
    }
    startWindowManagerWatch();
    glutMainLoop();
    return 0;
}
