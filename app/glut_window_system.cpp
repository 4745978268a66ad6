// GLUT and Xlib behind the owner of the window's mode, and the program's
// one owner.
#include "app/glut_window_system.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "app/main_loop.h"
#include "app/window.h"
#include "app/window_manager_watch.h"
#include "app/window_mode.h"
#include "app/window_visibility.h"
#include "platform/x_request_trap.h"
#include "platform/x_window_shown.h"

namespace {

// _NET_WM_STATE's actions, and the source of a request from a program.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
constexpr long kSourceProgram = 1;
// A request on the user's behalf, as a pager or task bar makes it, with the
// server's time of the latest event seen: a window manager that prevents
// focus stealing refuses a request without either, and metacity then gives
// the focus back to a window of its own once it reframes the window.
constexpr long kSourceUser = 2;

// GLUT draws into the window directly, so the current drawable is the window.
Display* display() { return glXGetCurrentDisplay(); }
Window window() { return glXGetCurrentDrawable(); }

Atom atom(const char* name) { return XInternAtom(display(), name, False); }

// A window manager answers a resize in a few milliseconds.
constexpr auto kResizeAnswerTimeout = std::chrono::milliseconds(200);

// A request about the program's window to the window manager, as the
// freedesktop conventions have it: a client message to the root window.
void askWindowManager(const char* message, const std::array<long, 4>& data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window();
    event.xclient.message_type = atom(message);
    event.xclient.format = 32;
    for (size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(display(), DefaultRootWindow(display()), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

struct ConfigureSought {
    Window window;
    unsigned long sinceRequest;
    bool found;
};

Bool noteConfigure(Display*, XEvent* event, XPointer sought) {
    auto* s = reinterpret_cast<ConfigureSought*>(sought);
    if (event->type == ConfigureNotify && event->xconfigure.window == s->window &&
        event->xany.serial >= s->sinceRequest)
        s->found = true;
    return False;  // every event stays in the queue for GLUT
}

// Reads what the connection holds, and looks through the queue for a
// configure notification of the window made after the request.
bool configureQueuedSince(unsigned long request) {
    ConfigureSought sought{window(), request, false};
    XEvent unused;
    XCheckIfEvent(display(), &unused, noteConfigure, reinterpret_cast<XPointer>(&sought));
    return sought.found;
}

WindowModeOwner* g_tickOwner = nullptr;

void onOwnerTick(int token) {
    if (g_tickOwner != nullptr) g_tickOwner->onTick(token);
}

}  // namespace

void GlutWindowSystem::tickTo(WindowModeOwner* owner) { g_tickOwner = owner; }

void GlutWindowSystem::enterFullScreen() { glutFullScreen(); }
void GlutWindowSystem::leaveFullScreen() { glutLeaveFullScreen(); }
void GlutWindowSystem::askSize(int width, int height) { glutReshapeWindow(width, height); }
bool GlutWindowSystem::glutCountsFullScreen() { return glutGet(GLUT_FULL_SCREEN) != 0; }

// The answer to the resize is the server's configure notification, or the
// window manager's, which answers at once with the size it keeps where it
// keeps one (a tile). A window manager that does not answer is waited for
// no longer than a bound.
void GlutWindowSystem::resizeNow(int width, int height, bool waitForAnswer) {
    if (display() == nullptr || window() == 0) return;
    const unsigned long request = NextRequest(display());
    XResizeWindow(display(), window(), static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    XFlush(display());
    if (!waitForAnswer) return;
    const auto deadline = std::chrono::steady_clock::now() + kResizeAnswerTimeout;
    while (!configureQueuedSince(request)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd connection{ConnectionNumber(display()), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
}

// As GLUT does on a server without a window manager, but from the screen's
// corner wherever the window was.
void GlutWindowSystem::coverScreen() {
    if (display() == nullptr || window() == 0) return;
    const int screen = DefaultScreen(display());
    XMoveResizeWindow(display(), window(), 0, 0, static_cast<unsigned int>(DisplayWidth(display(), screen)),
                      static_cast<unsigned int>(DisplayHeight(display(), screen)));
    XRaiseWindow(display(), window());
    XFlush(display());
}

void GlutWindowSystem::askFullScreenState(bool on) {
    if (display() == nullptr || window() == 0) return;
    askWindowManager("_NET_WM_STATE", {on ? kStateAdd : kStateRemove,
                                       static_cast<long>(atom("_NET_WM_STATE_FULLSCREEN")), 0, kSourceProgram});
    XFlush(display());
}

// The full-screen state alone is added or taken out; the other states
// written on the window stay.
void GlutWindowSystem::markFullScreenState(bool on) {
    if (display() == nullptr || window() == 0) return;
    const Atom state = atom("_NET_WM_STATE");
    const Atom fullScreen = atom("_NET_WM_STATE_FULLSCREEN");
    std::vector<Atom> states = pyrelux::readXWindowStates(display(), window());
    states.erase(std::remove(states.begin(), states.end(), fullScreen), states.end());
    if (on) states.push_back(fullScreen);
    XChangeProperty(display(), window(), state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    XFlush(display());
}

Focus GlutWindowSystem::focus() {
    if (display() == nullptr) return Focus::Program;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display(), &focus, &revert);
    if (focus == None) return Focus::Nowhere;
    if (focus == PointerRoot) return Focus::FollowsPointer;
    return focus == window() ? Focus::Program : Focus::Elsewhere;
}

// The window manager, where one runs, is told (_NET_ACTIVE_WINDOW) so that
// it raises and marks the window as its own focus would; the focus itself
// is set at once. A window that is not viewable cannot take the focus: the
// server says so, and the keyboard stays where it was.
void GlutWindowSystem::takeFocus() {
    if (display() == nullptr || window() == 0) return;
    pyrelux::XRequestTrap trap(display());
    askWindowManager("_NET_ACTIVE_WINDOW", {kSourceUser, static_cast<long>(latestWatchServerTime()), 0, 0});
    XSetInputFocus(display(), window(), RevertToPointerRoot, CurrentTime);
}

void GlutWindowSystem::warpPointer(int x, int y) { glutWarpPointer(x, y); }

bool GlutWindowSystem::pointerAt(int x, int y) {
    if (display() == nullptr || window() == 0) return true;
    Window root = None, child = None;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(display(), window(), &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons) &&
           windowX == x && windowY == y;
}

WindowShape GlutWindowSystem::shape() {
    WindowShape s;
    s.glutFullScreen = glutGet(GLUT_FULL_SCREEN) != 0;
    if (display() == nullptr || window() == 0) return s;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display(), window(), &attributes) != 0) {
        s.width = attributes.width;
        s.height = attributes.height;
    }
    Window child = None;
    XTranslateCoordinates(display(), window(), DefaultRootWindow(display()), 0, 0, &s.x, &s.y, &child);
    s.fullScreenState = pyrelux::hasXWindowState(display(), window(), "_NET_WM_STATE_FULLSCREEN");
    s.managed = pyrelux::hasXWindowProperty(display(), window(), "WM_STATE");
    const int screen = DefaultScreen(display());
    s.screenWidth = DisplayWidth(display(), screen);
    s.screenHeight = DisplayHeight(display(), screen);
    return s;
}

bool GlutWindowSystem::framesComing() { return g_windowSeen != 0; }
long GlutWindowSystem::nowMs() { return glutGet(GLUT_ELAPSED_TIME); }

void GlutWindowSystem::armTick(long delayMs, int token) {
    armLoopTimer(static_cast<unsigned int>(delayMs), onOwnerTick, token);
}

WindowModeOwner& windowMode() {
    static GlutWindowSystem system;
    static WindowModeOwner owner(system);
    static const bool ticking = (system.tickTo(&owner), true);
    (void)ticking;
    return owner;
}

void onGlutReshape(int width, int height) {
    onReshape(width, height);
    windowMode().onConfigure();
}

void startWindowMode() {
    windowMode().start(startWindowManagerWatch(window()));
}
