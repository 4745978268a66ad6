// The watch on an X connection of the program's own: which kind of window
// manager runs now, and when that changes (one starts, exits, is killed or
// crashes, or is replaced), told to the window's owner (app/window_mode.h);
// and the events that may change whether the window can be seen (its map
// state and its frames', its _NET_WM_STATE and WM_STATE), told to
// app/window_visibility.h. Nothing is read from the server but on an event.
#pragma once

#include "app/window_system.h"

typedef struct _XDisplay Display;

// Starts watching for the program's window and returns the window manager
// that runs now. A window manager that keeps the freedesktop conventions
// names a check window on the root (_NET_SUPPORTING_WM_CHECK), destroyed
// when it goes; any window manager takes the root's substructure
// redirection and reparents the window, or gives it back to the root when
// it goes. If the watch's connection cannot be opened, one line on stderr
// says what is lost, and the window manager of now is read once on
// GLUT's connection.
WindowManager startWindowManagerWatch(unsigned long programWindow);
// The watch's connection, for the main loop to wait on; null without one.
Display* windowWatchConnection();
// Takes every event that has come on the watch's connection, and tells
// what changed.
void readWindowWatchEvents();
// The server's time of the latest event the watch has seen that carries
// one (a window manager's arrival among them), or 0 before any.
unsigned long latestWatchServerTime();
