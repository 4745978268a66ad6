// The watch of the window manager: its check window's destruction, seen on a
// connection of the watch's own, read between frames from a GLUT timer; and
// the full screen made without a window manager.
#include "app/window_manager_watch.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "app/window_mode_follow_up.h"

namespace {

// How often the watch reads its connection's events, in milliseconds.
constexpr unsigned int kWatchEveryMs = 250;

Display* g_watch = nullptr;  // the watch's own connection
Atom g_checkProperty = None;
Window g_checkWindow = None;  // the window manager's, while one runs
bool g_gone = false;

XErrorHandler g_previousHandler = nullptr;
bool g_requestFailed = false;

// A check window can vanish before the watch selects its events; that error
// on the watch's own connection only means no window manager runs. Errors on
// other connections go to the handler that was in place.
int noteWatchError(Display* display, XErrorEvent* error) {
    if (display != g_watch) return g_previousHandler(display, error);
    g_requestFailed = true;
    return 0;
}

Window namedCheckWindow() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window check = None;
    if (XGetWindowProperty(g_watch, DefaultRootWindow(g_watch), g_checkProperty, 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
        check = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    return check;
}

// The check window the root names, now watched for its destruction; None
// when none is named or the one named no longer exists.
Window watchCheckWindow() {
    const Window check = namedCheckWindow();
    if (check == None) return None;
    g_requestFailed = false;
    g_previousHandler = XSetErrorHandler(noteWatchError);
    XSelectInput(g_watch, check, StructureNotifyMask);
    XSync(g_watch, False);
    XSetErrorHandler(g_previousHandler);
    return g_requestFailed ? None : check;
}

void windowManagerLeft() {
    g_checkWindow = None;
    g_gone = true;
    // What the window manager left behind (its own idea of the window's
    // size, or the size it had before full screen) is set right as after f.
    followUpWindowMode();
}

void readWatchEvents(int) {
    while (XPending(g_watch) > 0) {
        XEvent event;
        XNextEvent(g_watch, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == g_checkWindow && g_checkWindow != None) {
            windowManagerLeft();
        } else if (event.type == PropertyNotify && event.xproperty.atom == g_checkProperty) {
            const Window check = watchCheckWindow();
            if (check != None && check != g_checkWindow) {
                g_checkWindow = check;
                g_gone = false;
            }
        }
    }
    glutTimerFunc(kWatchEveryMs, readWatchEvents, 0);
}

}  // namespace

void startWindowManagerWatch() {
    Display* program = glXGetCurrentDisplay();
    if (program == nullptr || g_watch != nullptr) return;
    g_watch = XOpenDisplay(DisplayString(program));
    if (g_watch == nullptr) return;
    g_checkProperty = XInternAtom(g_watch, "_NET_SUPPORTING_WM_CHECK", False);
    XSelectInput(g_watch, DefaultRootWindow(g_watch), PropertyChangeMask);
    g_checkWindow = watchCheckWindow();
    glutTimerFunc(kWatchEveryMs, readWatchEvents, 0);
}

bool windowManagerHasGone() { return g_gone; }

void coverScreenWithoutWindowManager() {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) return;
    const int screen = DefaultScreen(display);
    XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned int>(DisplayWidth(display, screen)),
                      static_cast<unsigned int>(DisplayHeight(display, screen)));
    XRaiseWindow(display, window);
    XFlush(display);
}
