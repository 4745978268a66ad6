// The window's full-screen or windowed state as the test's connection sees
// it, judged by what the desktop's row of the table says f gives.
#include "window_mode.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace e2e {
namespace {
constexpr int kPollMs = 20;

// A tiling window manager's tile: neither the screen nor the request,
// larger than the request both ways.
bool tileSized(const WindowInfo& w, bool screenSized) {
    return !screenSized && w.width > kWindowedSide && w.height > kWindowedSide;
}

bool windowedAsTheDesktopGivesIt(const WindowInfo& w, const DesktopTraits& traits, bool screenSized) {
    // The window's own size; where it is does not matter here.
    switch (traits.windowed) {
        case Windowed::Exact512:
            return w.width == kWindowedSide && w.height == kWindowedSide;
        case Windowed::Tile:
            return tileSized(w, screenSized);
        case Windowed::StateOnly:
            return screenSized;
        case Windowed::TileOrOutput:
            return screenSized || tileSized(w, screenSized);
    }
    return false;
}

}  // namespace

bool inWindowMode(XClient& client, unsigned long window, Desktop desktop, bool fullScreen) {
    auto w = client.window(window);
    if (!w) return false;
    const DesktopTraits& traits = traitsOf(desktop);
    const bool screenSized = w->width == client.screenWidth() && w->height == client.screenHeight();
    // Without the freedesktop hints only the size tells, and freeglut may
    // leave the window a pixel off the corner; a window manager that keeps
    // them puts it on the corner.
    const bool stateSet = traits.keepsWindowState ? client.fullScreenState(window) : fullScreen;
    const int cornerSlack = traits.keepsWindowState ? 0 : kMaxCornerOffset;
    const bool onCorner = std::abs(w->x) <= cornerSlack && std::abs(w->y) <= cornerSlack;
    if (fullScreen) return stateSet && screenSized && onCorner;
    return !stateSet && windowedAsTheDesktopGivesIt(*w, traits, screenSized);
}

bool shapeInWindowMode(const WindowHistory::Shape& shape, const XClient& client, Desktop desktop,
                       bool fullScreen) {
    const DesktopTraits& traits = traitsOf(desktop);
    if (shape.stateKnown && traits.keepsWindowState && shape.fullScreenState != fullScreen) return false;
    if (shape.width < 0) return true;
    WindowInfo w;
    w.width = shape.width;
    w.height = shape.height;
    const bool screenSized = w.width == client.screenWidth() && w.height == client.screenHeight();
    return fullScreen ? screenSized : windowedAsTheDesktopGivesIt(w, traits, screenSized);
}

bool waitForWindowMode(XClient& client, unsigned long window, Desktop desktop, bool fullScreen,
                       double timeoutSeconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!inWindowMode(client, window, desktop, fullScreen)) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return true;
}

std::string describeWindow(XClient& client, unsigned long window) {
    auto w = client.window(window);
    if (!w) return "gone";
    return std::to_string(w->width) + " x " + std::to_string(w->height) + "+" + std::to_string(w->x) + "+" +
           std::to_string(w->y) + (client.fullScreenState(window) ? ", full-screen state" : ", no full-screen state");
}

}  // namespace e2e
