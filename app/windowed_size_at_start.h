// The windowed size given to the window before it first goes full screen.
// GLUT gives a window that leaves full screen the size it had before it went
// full screen; had that been smaller than the 512 x 512 that f asks for, the
// pointer at (450, 350) would be outside the window for a moment, and on a
// desktop whose keyboard focus follows the pointer the keys typed then would
// go elsewhere.
#pragma once

// Resizes the window to the windowed size with the program's own X request
// and waits, bounded, until the server has it, so that GLUT has seen the new
// size when it next works on the window. Call after initScene, before the
// main loop; a window manager that keeps its own size is given way to.
void giveWindowedSizeBeforeFullScreen();
