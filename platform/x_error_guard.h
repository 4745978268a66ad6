// Error handling while GLUT opens its display and the program's window.
// A window manager that ended without tidying up (killed, or crashed) leaves
// the root window's _NET_SUPPORTING_WM_CHECK naming a window that no longer
// exists. GLUT reads that window's property at start; the server answers
// BadWindow, and both Xlib's default handler and GLUT's own check of the
// failed read would end the program with status 1.
#pragma once

namespace pyrelux {

// From here on a BadWindow error of a property read is not fatal, and GLUT's
// report of that failed read is passed over, so GLUT goes on as if the
// property were missing: it finds no window manager, which is the truth.
// Every other X error still goes to the handler that was in place (by
// default Xlib's, which prints its message and exits with status 1), and
// every other GLUT error ends the program as GLUT would, with its message
// after "freeglut (programName): " and status 1.
void tolerateStaleWindowManagerCheck(const char* programName);
// Puts the previous X error handler and GLUT's own error handling back: from
// here on those errors are fatal again.
void endStaleWindowManagerTolerance();

}  // namespace pyrelux
