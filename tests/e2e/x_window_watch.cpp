// Pointer, window-manager state, configure events and the close request,
// over a connection of their own.
#include "x_window_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

#include "x_client.h"

namespace e2e {
namespace {

// Follows one window over a private Xlib connection. watch() opens it, selects the window's events
// and starts the history; the other methods then query the server, count queued events or send
// requests to the root window through the same display_. They need that connection open, so
// watch() has to come first. disconnect() ends both the connection and the history, and watch()
// begins with it, so one object can move on to another window.
constexpr int kEventPollMs = 10;
// The source indication of _NET_CLOSE_WINDOW: 2 is a pager or a direct
// user action, which window managers obey without further checks.
constexpr long kSourceUser = 2;

}  // namespace

XWindowWatch::~XWindowWatch() { disconnect(); }

bool XWindowWatch::watch(const std::string& display, unsigned long window) {
    disconnect();
    display_ = XOpenDisplay(display.c_str());
    if (!display_) return false;
    window_ = window;
    // Event masks are kept per client, so this selection leaves the program's own untouched.
    // StructureNotifyMask brings the ConfigureNotify events that countConfigures() counts.
    XSelectInput(display_, window_, StructureNotifyMask | PropertyChangeMask);
    XSync(display_, False);
    return history_.start(display, window);
}

void XWindowWatch::disconnect() {
    history_.stop();
    // Resetting the pointer afterwards lets the destructor follow an explicit disconnect() without
    // closing twice.
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
}

std::optional<std::pair<int, int>> XWindowWatch::pointerInWindow() {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    // False means the pointer is on another screen, where x and y carry no position.
    if (!XQueryPointer(display_, window_, &root, &child, &rootX, &rootY, &x, &y, &mask)) return std::nullopt;
    return std::make_pair(x, y);
}

bool XWindowWatch::hasState(const char* stateAtom) { return hasWindowState(display_, window_, stateAtom); }

void XWindowWatch::dropPendingEvents() {
    // The round trip first brings in the events already caused, so the loop leaves none of them to
    // be counted later.
    XSync(display_, False);
    XEvent event;
    while (XPending(display_)) XNextEvent(display_, &event);
}

int XWindowWatch::countConfigures(double seconds) {
    dropPendingEvents();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int configures = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // XNextEvent blocks on an empty queue; asking XPending first keeps the deadline in force.
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ConfigureNotify && event.xconfigure.window == window_) ++configures;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kEventPollMs));
    }
    return configures;
}

bool XWindowWatch::requestClose() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = kSourceUser;
    // Window managers listen on the root window with these masks; the event's window field names
    // the one to close. A nonzero status says the request was sent, not that it was obeyed.
    const Status sent = XSendEvent(display_, DefaultRootWindow(display_), False,
                                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
    return sent != 0;
}

bool XWindowWatch::requestIconify() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_CHANGE_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = IconicState;
    const Status sent = XSendEvent(display_, DefaultRootWindow(display_), False,
                                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
    return sent != 0;
}

bool XWindowWatch::iconic() { return wmStateIconic(display_, window_); }

}  // namespace e2e
