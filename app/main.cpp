// Program entry: clock start, seeding, the GLUT window and its callbacks,
// then the main loop, which never returns.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/frame_clock.h"
#include "app/frame_driver.h"
#include "app/glut_window_system.h"
#include "app/main_loop.h"
#include "app/saver_host.h"
#include "app/saver_options.h"
#include "app/settings.h"
#include "app/text_scale.h"
#include "app/window.h"
#include "app/window_visibility.h"
#include "platform/lcg_rand.h"
#include "platform/perf_counter.h"
#include "platform/x_error_guard.h"

int main(int argc, char** argv) {
    pyrelux::QueryPerformanceFrequency(&g_counterFrequency);
    pyrelux::QueryPerformanceCounter(&g_startCounter);
    g_elapsedMs = static_cast<uint32_t>(elapsedMilliseconds());
    pyrelux::srand(g_elapsedMs);

    // The screensaver's options are the program's own; the rest go to GLUT.
    const SaverOptions options = takeSaverOptions(&argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "pyrelux: %s\n", options.error.c_str());
        return 1;
    }
    if (options.saverMode()) runSaver(options);

    // A window manager gone without tidying up must not stop the start.
    pyrelux::tolerateStaleWindowManagerCheck(argv[0]);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    // Still 0 x 0 here; the windowed size comes just before the main loop.
    glutInitWindowSize(g_windowWidth, g_windowHeight);
    glutCreateWindow("Pyrelux");
    pyrelux::endStaleWindowManagerTolerance();
    // Xft.dpi is read from the display GLUT opened, -display included.
    setTextScale(options.textScale, glXGetCurrentDisplay());
    glutReshapeFunc(onGlutReshape);
    glutDisplayFunc(onDisplay);
    glutIdleFunc(onIdle);
    startVisibilityWatch();

    if (!initScene()) {
        std::printf("App cannot initialize.\n");
        std::exit(0);
    }
    if (options.fps) g_settings.showFrameRate = 1;
    // The windowed size, then full screen, through the window's one owner.
    startWindowMode();
    runMainLoop();
}
