// The program as a screensaver: the scene drawn into a window that someone
// else made (xscreensaver's, or the preview of its settings), on a GL
// context of the program's own, with no GLUT window, no keyboard or mouse,
// frames paced by the pause asked for.
#pragma once

#include "app/saver_options.h"

// Runs the scene in the window the options name until a signal (SIGTERM,
// SIGINT, SIGHUP) or the window's destruction ends it with status 0. A
// window that does not exist, a visual that takes no GL context, or a
// display without GLX ends it with status 1 and a line on stderr.
[[noreturn]] void runSaver(const SaverOptions& options);
