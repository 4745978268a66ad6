// GLUT and Xlib behind the owner of the window's mode, and the program's
// one owner.
#include "app/glut_window_system.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

#include "app/window_manager_watch.h"
#include "app/window_mode.h"
#include "app/window_visibility.h"
#include "platform/x_request_trap.h"
#include "platform/x_window_shown.h"

namespace {

// A window manager answers a resize in a few milliseconds; one that keeps
// its own size (a tiling one) is not waited for longer than this.
constexpr auto kResizeAnswerTimeout = std::chrono::milliseconds(200);
constexpr auto kResizePollEvery = std::chrono::milliseconds(2);
// _NET_WM_STATE's actions, and the source of a request from a program.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
constexpr long kSourceProgram = 1;

// GLUT draws into the window directly, so the current drawable is the window.
Display* display() { return glXGetCurrentDisplay(); }
Window window() { return glXGetCurrentDrawable(); }

Atom atom(const char* name) { return XInternAtom(display(), name, False); }

bool hasSize(int width, int height) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display(), window(), &attributes) != 0 && attributes.width == width &&
           attributes.height == height;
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

// The server sends the window's configure notification before the reply
// that shows the new size, so once a reply shows it the notification is in
// the queue that GLUT reads first in its next pass.
void GlutWindowSystem::resizeNow(int width, int height) {
    if (display() == nullptr || window() == 0) return;
    XResizeWindow(display(), window(), static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    const auto deadline = std::chrono::steady_clock::now() + kResizeAnswerTimeout;
    while (!hasSize(width, height) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kResizePollEvery);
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
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window();
    event.xclient.message_type = atom("_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? kStateAdd : kStateRemove;
    event.xclient.data.l[1] = static_cast<long>(atom("_NET_WM_STATE_FULLSCREEN"));
    event.xclient.data.l[3] = kSourceProgram;
    XSendEvent(display(), DefaultRootWindow(display()), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display());
}

void GlutWindowSystem::markFullScreenState(bool on) {
    if (display() == nullptr || window() == 0) return;
    const Atom state = atom("_NET_WM_STATE");
    if (on) {
        const Atom fullScreen = atom("_NET_WM_STATE_FULLSCREEN");
        XChangeProperty(display(), window(), state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    } else {
        XDeleteProperty(display(), window(), state);
    }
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
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window();
    event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = kSourceProgram;
    event.xclient.data.l[1] = CurrentTime;
    pyrelux::XRequestTrap trap(display());
    XSendEvent(display(), DefaultRootWindow(display()), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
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
    const int screen = DefaultScreen(display());
    s.screenWidth = DisplayWidth(display(), screen);
    s.screenHeight = DisplayHeight(display(), screen);
    return s;
}

bool GlutWindowSystem::framesComing() { return g_windowSeen != 0; }
long GlutWindowSystem::nowMs() { return glutGet(GLUT_ELAPSED_TIME); }

void GlutWindowSystem::armTick(long delayMs, int token) {
    glutTimerFunc(static_cast<unsigned int>(delayMs), onOwnerTick, token);
}

WindowModeOwner& windowMode() {
    static GlutWindowSystem system;
    static WindowModeOwner owner(system);
    static const bool ticking = (system.tickTo(&owner), true);
    (void)ticking;
    return owner;
}

void startWindowMode() {
    windowMode().start(startWindowManagerWatch(window()));
}
