// Keeps the window in the state that g_fullScreen names when the window
// manager goes away (it exits, is killed or crashes), which may happen long
// after the last press of f. GLUT decides once, at start, whether a window
// manager makes its windows full screen; once that window manager is gone,
// its requests reach no one, so the program makes the window cover the
// screen itself, with X calls of its own.
#pragma once

// Starts watching the window manager that announces itself on the root
// window (_NET_SUPPORTING_WM_CHECK), on a connection of the watch's own:
// when the window it names is destroyed, the window manager is gone, and the
// window is brought back to its state by the follow-up of the full-screen
// key. A window manager that starts later is watched in its turn. Call once
// the window exists and its GL context is current.
void startWindowManagerWatch();
// True from the going of a window manager that the watch saw until another
// one announces itself.
bool windowManagerHasGone();
// Moves and sizes the window to cover the screen and raises it, as GLUT does
// on a server without a window manager.
void coverScreenWithoutWindowManager();
