// Frames only while someone can see the window. GLUT reports the window's
// map and visibility events (minimised, unmapped, fully covered where the
// X server can tell); what it does not pass on (a window manager that keeps
// a minimised window mapped and marks it hidden, a workspace that is not
// shown) comes as events on the watch's own connection
// (app/window_manager_watch.h), and only then is the server read. While the
// window cannot be seen g_windowSeen is 0, and the main loop
// (app/main_loop.h) draws nothing and sleeps until the window system wakes
// it, or an exit in progress ends.
#pragma once

extern int g_windowStatus;  // GLUT's last window status; starts fully retained
extern int g_windowSeen;    // flag: frames are being asked for; starts 1

// Registers the window-status callback. Called once the window exists.
void startVisibilityWatch();
// GLUT window-status callback.
void onWindowStatus(int state);
// The window's map state, its frame's or its hidden marks have changed.
void onWindowStateChanged();
// Whether the window can be seen with this GLUT status and what the X
// server says of the window.
bool windowCanBeSeen(int glutStatus, bool onScreenByX);
// windowCanBeSeen for the current GLUT window, with g_windowStatus and what
// the X server says of the window now.
bool windowCanBeSeenNow();
// Sets g_windowSeen (and asks for a frame at once when it comes back) when
// the answer of windowCanBeSeen has changed.
void followVisibility(bool seen);
