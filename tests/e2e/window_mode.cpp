// The window's full-screen or windowed state as the test's connection sees it.
#include "window_mode.h"

#include <chrono>
#include <thread>

namespace e2e {
namespace {
constexpr int kPollMs = 20;
}

bool inWindowMode(XClient& client, unsigned long window, Desktop desktop, bool fullScreen) {
    auto w = client.window(window);
    if (!w) return false;
    const bool screenSized = w->width == kScreenWidth && w->height == kScreenHeight;
    // twm keeps no window state: it shows full screen by the size alone.
    if (desktop != Desktop::Openbox) {
        return fullScreen ? screenSized : w->width == kWindowedSide && w->height == kWindowedSide;
    }
    const bool stateSet = client.fullScreenState(window);
    return fullScreen ? stateSet && screenSized : !stateSet && !screenSized;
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
    return std::to_string(w->width) + " x " + std::to_string(w->height) +
           (client.fullScreenState(window) ? ", full-screen state" : ", no full-screen state");
}

}  // namespace e2e
