// The start-up error handlers: forgive exactly the error that reading a gone
// window manager's check window gives, and GLUT's report of it, and hand
// every other error on as it would have gone without them.
#include "platform/x_error_guard.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pyrelux {
namespace {

constexpr int kFatalStatus = 1;  // as Xlib and GLUT end on their errors
constexpr const char* kGlutFailedCallReport = "Internal error";

XErrorHandler g_previousHandler = nullptr;
const char* g_programName = "";
// Set by a forgiven X error until GLUT reports the failed read it caused.
bool g_readForgiven = false;

int forgiveGoneCheckWindow(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_GetProperty) {
        g_readForgiven = true;
        return 0;
    }
    return g_previousHandler(display, error);
}

// GLUT reports a failed read as an internal error, and only such a report
// right after a forgiven error is its consequence.
void passOverForgivenRead(const char* format, va_list arguments) {
    if (g_readForgiven && std::strstr(format, kGlutFailedCallReport) != nullptr) {
        g_readForgiven = false;
        return;
    }
    std::fprintf(stderr, "freeglut (%s): ", g_programName);
    std::vfprintf(stderr, format, arguments);
    std::fprintf(stderr, "\n");
    std::exit(kFatalStatus);
}

}  // namespace

void tolerateStaleWindowManagerCheck(const char* programName) {
    g_programName = programName ? programName : "";
    g_readForgiven = false;
    g_previousHandler = XSetErrorHandler(forgiveGoneCheckWindow);
    glutInitErrorFunc(passOverForgivenRead);
}

void endStaleWindowManagerTolerance() {
    glutInitErrorFunc(nullptr);
    XSetErrorHandler(g_previousHandler);
    g_previousHandler = nullptr;
}

}  // namespace pyrelux
