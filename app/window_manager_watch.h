// The watch of the window manager, on an X connection of its own: which
// kind runs now, and when that changes (one starts, exits, is killed or
// crashes, or is replaced), told to the window's owner (app/window_mode.h).
#pragma once

#include "app/window_system.h"

// Starts watching for the program's window and returns the window manager
// that runs now. A window manager that keeps the freedesktop conventions
// names a check window on the root (_NET_SUPPORTING_WM_CHECK), destroyed
// when it goes; any window manager takes the root's substructure
// redirection and reparents the window, or gives it back to the root when
// it goes. If the watch's connection cannot be opened, one line on stderr
// says what is lost, and the window manager of now is read once on
// GLUT's connection.
WindowManager startWindowManagerWatch(unsigned long programWindow);
