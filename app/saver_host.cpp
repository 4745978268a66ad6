// The screensaver host: its own X connection and GL context on the given
// window, the window's size and visibility from its events, and a loop of
// frames paced by the delay, woken at once by a signal or an event.
#include "app/saver_host.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/frame_clock.h"
#include "app/frame_driver.h"
#include "app/host.h"
#include "app/settings.h"
#include "app/text_scale.h"
#include "app/window.h"
#include "platform/x_request_trap.h"
#include "platform/x_window_tree.h"

namespace {

Display* g_display = nullptr;
Window g_target = None;
int g_width = 0, g_height = 0;
int g_wakeUp[2] = {-1, -1};  // a signal writes one byte; the loop wakes
volatile std::sig_atomic_t g_stop = 0;

[[noreturn]] void fail(const char* what, unsigned long window) {
    std::fprintf(stderr, "pyrelux: %s", what);
    if (window != 0) std::fprintf(stderr, " (window 0x%lx)", window);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

void onSignal(int) {
    g_stop = 1;
    const char byte = 1;
    (void)!write(g_wakeUp[1], &byte, 1);
}

void catchSignals() {
    if (pipe(g_wakeUp) != 0) fail("cannot make a pipe for signals", 0);
    fcntl(g_wakeUp[0], F_SETFL, O_NONBLOCK);
    fcntl(g_wakeUp[1], F_SETFL, O_NONBLOCK);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}


// Errors on the window once it has gone mean it was destroyed under the
// program: the screensaver has ended, and so does the program.
int onXError(Display* display, XErrorEvent* error) {
    if (error->resourceid == g_target) std::exit(0);
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "pyrelux: X error: %s (request %d)\n", text, error->request_code);
    std::exit(1);
}

Window targetWindow(const SaverOptions& o, Display* display) {
    if (o.windowId != 0) return o.windowId;
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    if (named != nullptr && *named != '\0') {
        const Window w = parseWindowId(named);
        if (w == 0) fail("XSCREENSAVER_WINDOW does not name a window", 0);
        return w;
    }
    return DefaultRootWindow(display);
}

XWindowAttributes readAttributes(Window window) {
    XWindowAttributes attributes{};
    pyrelux::XRequestTrap trap(g_display);
    const bool read = XGetWindowAttributes(g_display, window, &attributes) != 0;
    if (!read || trap.refused()) fail("no such window", window);
    return attributes;
}

GLXContext makeContext(const XWindowAttributes& attributes) {
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(g_display, &errorBase, &eventBase)) fail("the X display has no GLX", 0);
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo* visual = XGetVisualInfo(g_display, VisualIDMask, &wanted, &count);
    int useGl = 0, rgba = 0;
    if (visual == nullptr || glXGetConfig(g_display, visual, GLX_USE_GL, &useGl) != 0 || !useGl ||
        glXGetConfig(g_display, visual, GLX_RGBA, &rgba) != 0 || !rgba) {
        if (visual != nullptr) XFree(visual);
        fail("the window's visual cannot take a GL context", g_target);
    }
    GLXContext context = glXCreateContext(g_display, visual, nullptr, True);
    XFree(visual);
    if (context == nullptr || !glXMakeCurrent(g_display, g_target, context))
        fail("cannot make a GL context for the window", g_target);
    return context;
}

// The window and its frames, up to the root: one that is unmapped hides it.
void watchWindowAndFrames() {
    XSelectInput(g_display, g_target, StructureNotifyMask);
    pyrelux::selectOnAncestors(g_display, g_target, StructureNotifyMask);
}

// Once running, a window that can no longer be read has been destroyed:
// its destruction's event may still be on its way.
bool viewable() {
    XWindowAttributes attributes{};
    pyrelux::XRequestTrap trap(g_display);
    const bool read = XGetWindowAttributes(g_display, g_target, &attributes) != 0;
    if (!read || trap.refused()) std::exit(0);
    return attributes.map_state == IsViewable;
}

void presentFrame() { glXSwapBuffers(g_display, g_target); }
int windowWidth() { return g_width; }
int windowHeight() { return g_height; }
void nothingAt(int, int) {}
void nothing() {}

// Takes the events that came: a new size, the window gone, a map change.
// True when whether the window can be seen may have changed.
bool takeEvents() {
    bool mapChanged = false;
    while (XPending(g_display) > 0) {
        XEvent event;
        XNextEvent(g_display, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == g_target) std::exit(0);
        if (event.type == ConfigureNotify && event.xconfigure.window == g_target) {
            g_width = event.xconfigure.width;
            g_height = event.xconfigure.height;
            onReshape(g_width, g_height);
        }
        if (event.type == MapNotify || event.type == UnmapNotify || event.type == ReparentNotify) mapChanged = true;
    }
    return mapChanged;
}

void waitFor(int timeoutMs) {
    XFlush(g_display);
    if (XPending(g_display) > 0) return;
    pollfd sources[2] = {{ConnectionNumber(g_display), POLLIN, 0}, {g_wakeUp[0], POLLIN, 0}};
    poll(sources, 2, timeoutMs);
}

void drawFrame() {
    g_elapsedMs = static_cast<uint32_t>(elapsedMilliseconds());
    renderFrame();
    host().presentFrame();
}

// Milliseconds from now until a time, rounded up; 0 once it has come.
int msUntil(std::chrono::steady_clock::time_point at) {
    const auto left = at - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// Frames while the window can be seen, none while it cannot. The pause
// runs from a frame's start: a frame longer than the pause is followed at
// once by the next.
[[noreturn]] void runFrames(long delayUs) {
    bool seen = viewable();
    for (;;) {
        if (g_stop) std::exit(0);
        if (takeEvents()) seen = viewable();
        if (!seen) {
            waitFor(-1);
            continue;
        }
        const auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs);
        drawFrame();
        for (int left = msUntil(next); left > 0 && !g_stop && seen; left = msUntil(next)) {
            waitFor(left);
            if (takeEvents()) seen = viewable();
        }
    }
}

}  // namespace

void runSaver(const SaverOptions& options) {
    catchSignals();
    g_display = XOpenDisplay(nullptr);
    if (g_display == nullptr) fail("cannot open the X display", 0);
    g_target = targetWindow(options, g_display);
    setTextScale(options.textScale, g_display);
    const XWindowAttributes attributes = readAttributes(g_target);
    makeContext(attributes);
    XSetErrorHandler(onXError);
    watchWindowAndFrames();
    g_width = attributes.width;
    g_height = attributes.height;
    setHost({presentFrame, windowWidth, windowHeight, nothingAt, nothing, nothing});
    initScene();
    // The automatic camera: no one steers a screensaver.
    g_settings.cameraMode = 0;
    if (options.fps) g_settings.showFrameRate = 1;
    onReshape(g_width, g_height);
    runFrames(options.delayUs);
}
