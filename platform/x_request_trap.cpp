// The trap of X errors on one connection, for requests that may meet a
// window that has just gone or cannot take what is asked.
#include "platform/x_request_trap.h"

#include <X11/Xlib.h>

namespace pyrelux {
namespace {

// One trap at a time: the program runs on one thread.
Display* g_trapped = nullptr;
XErrorHandler g_previous = nullptr;
bool g_refused = false;

int noteError(Display* display, XErrorEvent* error) {
    if (display != g_trapped) return g_previous != nullptr ? g_previous(display, error) : 0;
    g_refused = true;
    return 0;
}

}  // namespace

XRequestTrap::XRequestTrap(Display* display) : display_(display) {
    XSync(display_, False);
    g_trapped = display_;
    g_refused = false;
    g_previous = XSetErrorHandler(noteError);
}

XRequestTrap::~XRequestTrap() {
    XSync(display_, False);
    XSetErrorHandler(g_previous);
    g_trapped = nullptr;
}

bool XRequestTrap::refused() {
    XSync(display_, False);
    return g_refused;
}

}  // namespace pyrelux
