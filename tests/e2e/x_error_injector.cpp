// Preloaded into the program by the error-scope tests: makes one X request
// that fails, on the program's own connection, at the moment that
// E2E_X_ERROR_AT names ("window": right after GLUT has created the window,
// while the program still forgives start-up errors; "loop": at the main
// loop's first pass), of the kind E2E_X_ERROR names ("gone-window-property",
// "missing-atom-property", "gone-window-attributes").
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

// A window that existed and is gone, as a killed window manager's check
// window is.
Window goneWindow(Display* display) {
    Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, w);
    XSync(display, False);
    return w;
}

void readProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                       &data);
    if (data) XFree(data);
}

void failOneRequest(const char* at) {
    const char* wantedAt = std::getenv("E2E_X_ERROR_AT");
    const char* kind = std::getenv("E2E_X_ERROR");
    Display* display = glXGetCurrentDisplay();
    if (!wantedAt || !kind || std::strcmp(wantedAt, at) != 0 || !display) return;
    constexpr Atom kNoSuchAtom = 0x7ffffff0;
    if (std::strcmp(kind, "gone-window-property") == 0) {
        readProperty(display, goneWindow(display), XA_WM_NAME);
    } else if (std::strcmp(kind, "missing-atom-property") == 0) {
        readProperty(display, DefaultRootWindow(display), kNoSuchAtom);
    } else if (std::strcmp(kind, "gone-window-attributes") == 0) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, goneWindow(display), &attributes);
    }
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int glutCreateWindow(const char* title) {
    static auto real = next<int (*)(const char*)>("glutCreateWindow");
    const int window = real(title);
    failOneRequest("window");
    return window;
}

// The main loop's first pass, whichever loop runs the passes.
extern "C" void glutMainLoopEvent() {
    static auto real = next<void (*)()>("glutMainLoopEvent");
    static bool first = true;
    if (first) failOneRequest("loop");
    first = false;
    real();
}
