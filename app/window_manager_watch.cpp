// The watch of the window manager (its check window, the program's window's
// parent) and of the window's own state and its frames', seen on a
// connection of the watch's own and read between passes of the main loop.
#include "app/window_manager_watch.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/window_mode.h"
#include "app/window_visibility.h"
#include "platform/x_property.h"
#include "platform/x_request_trap.h"
#include "platform/x_window_tree.h"

namespace {

// A window manager lists many hints; more than this is not looked at.
constexpr long kMostSupported = 1024;

Display* g_watch = nullptr;  // the watch's own connection
Window g_program = None;
Atom g_checkProperty = None;
Atom g_netWmState = None;
Atom g_wmState = None;
Window g_checkWindow = None;  // the window manager's, while one runs
Time g_latestTime = CurrentTime;

Window namedCheckWindow(Display* display) {
    const Atom property = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const std::vector<unsigned long> named =
        pyrelux::readXProperty32(display, DefaultRootWindow(display), property, XA_WINDOW, 1);
    return named.size() == 1 ? named[0] : None;
}

// The check window the root names, if it still exists; on the watch's own
// connection it is then watched for its destruction.
Window liveCheckWindow(Display* display) {
    const Window check = namedCheckWindow(display);
    if (check == None) return None;
    pyrelux::XRequestTrap trap(display);
    if (display == g_watch) {
        XSelectInput(display, check, StructureNotifyMask);
    } else {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, check, &attributes);
    }
    return trap.refused() ? None : check;
}

bool supportsFullScreenState(Display* display) {
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const std::vector<unsigned long> supported = pyrelux::readXProperty32(
        display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, kMostSupported);
    return std::find(supported.begin(), supported.end(), fullScreen) != supported.end();
}

// Only a window manager redirects the root's substructure.
bool rootIsRedirected(Display* display) {
    XWindowAttributes root;
    return XGetWindowAttributes(display, DefaultRootWindow(display), &root) != 0 &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

WindowManager readWindowManager(Display* display) {
    const Window check = liveCheckWindow(display);
    if (display == g_watch) g_checkWindow = check;
    if (check != None) {
        return supportsFullScreenState(display) ? WindowManager::FullScreenState : WindowManager::Plain;
    }
    return rootIsRedirected(display) ? WindowManager::Plain : WindowManager::Absent;
}

// The window's frames, up to the root: one that is unmapped hides the window
// without an event of the window's own (a workspace that is not shown).
void watchAncestors() { pyrelux::selectOnAncestors(g_watch, g_program, StructureNotifyMask); }

bool changesWindowManager(const XEvent& event) {
    switch (event.type) {
    case DestroyNotify:
        return g_checkWindow != None && event.xdestroywindow.window == g_checkWindow;
    case PropertyNotify:
        return event.xproperty.atom == g_checkProperty;
    case ReparentNotify:
        return event.xreparent.window == g_program;
    default:
        return false;
    }
}

bool changesWhetherSeen(const XEvent& event) {
    switch (event.type) {
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify:
        return true;
    case PropertyNotify:
        return event.xproperty.window == g_program &&
               (event.xproperty.atom == g_netWmState || event.xproperty.atom == g_wmState);
    default:
        return false;
    }
}

}  // namespace

Display* windowWatchConnection() { return g_watch; }

unsigned long latestWatchServerTime() { return g_latestTime; }

void readWindowWatchEvents() {
    if (g_watch == nullptr) return;
    bool managerChanged = false, seenChanged = false, reparented = false;
    while (XPending(g_watch) > 0) {
        XEvent event;
        XNextEvent(g_watch, &event);
        if (event.type == PropertyNotify) g_latestTime = event.xproperty.time;
        managerChanged = changesWindowManager(event) || managerChanged;
        seenChanged = changesWhetherSeen(event) || seenChanged;
        reparented = (event.type == ReparentNotify && event.xreparent.window == g_program) || reparented;
    }
    if (reparented) watchAncestors();
    if (managerChanged) windowMode().onWindowManager(readWindowManager(g_watch));
    if (seenChanged) onWindowStateChanged();
}

WindowManager startWindowManagerWatch(unsigned long programWindow) {
    Display* program = glXGetCurrentDisplay();
    if (program == nullptr) return WindowManager::Absent;
    g_watch = XOpenDisplay(DisplayString(program));
    if (g_watch == nullptr) {
        std::fprintf(stderr,
                     "pyrelux: cannot open a second connection to the X server at %s; a window manager that "
                     "starts or goes later will not be followed\n",
                     DisplayString(program));
        return readWindowManager(program);
    }
    g_program = programWindow;
    g_checkProperty = XInternAtom(g_watch, "_NET_SUPPORTING_WM_CHECK", False);
    g_netWmState = XInternAtom(g_watch, "_NET_WM_STATE", False);
    g_wmState = XInternAtom(g_watch, "WM_STATE", False);
    XSelectInput(g_watch, DefaultRootWindow(g_watch), PropertyChangeMask);
    XSelectInput(g_watch, g_program, StructureNotifyMask | PropertyChangeMask);
    watchAncestors();
    return readWindowManager(g_watch);
}
