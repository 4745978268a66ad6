// The window's windowed size set before the main loop's first pass, which
// makes the window full screen.
#include "app/windowed_size_at_start.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

#include "app/window_mode_follow_up.h"

namespace {

// A window manager answers the request in a few milliseconds; one that
// keeps its own size (a tiling one) is not waited for longer than this.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(200);
constexpr auto kPollEvery = std::chrono::milliseconds(2);

bool hasWindowedSize(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width == kWindowedSize &&
           attributes.height == kWindowedSize;
}

}  // namespace

void giveWindowedSizeBeforeFullScreen() {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) return;
    XResizeWindow(display, window, kWindowedSize, kWindowedSize);
    // The server sends the window's configure notification before the reply
    // that shows the new size, so once a reply shows it the notification is
    // in the queue that GLUT reads first in its next pass.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    while (!hasWindowedSize(display, window) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollEvery);
}
