// The test's own client that wakes on the window's events and tells when
// the window was seen shown.
#include "shown_watch.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include "process_watch.h"
#include "x_client.h"

namespace e2e {

ShownWatch::~ShownWatch() { stop(); }

// On false, whatever was opened by then stays in the members for stop() to release; without a
// display the pipe is not even made.
bool ShownWatch::start(const std::string& display, unsigned long window) {
    display_ = XOpenDisplay(display.c_str());
    if (display_ == nullptr || pipe(stopPipe_) != 0) return false;
    window_ = window;
    netWmState_ = XInternAtom(display_, "_NET_WM_STATE", False);
    wmState_ = XInternAtom(display_, "WM_STATE", False);
    XSelectInput(display_, window_, StructureNotifyMask | VisibilityChangeMask | PropertyChangeMask);
    // The server has handled the selection once this returns, so changes from then on reach the
    // thread. After the thread starts, only it uses display_ until stop() has joined it.
    XSync(display_, False);
    thread_ = std::thread([this] { waitForEvents(); });
    return true;
}

void ShownWatch::stop() {
    if (thread_.joinable()) {
        const char stopNow = 1;
        if (write(stopPipe_[1], &stopNow, 1) != 1) {
            // The thread cannot be told; it is detached with its connection.
            thread_.detach();
            return;
        }
        thread_.join();
    }
    for (int& fd : stopPipe_) {
        if (fd >= 0) close(fd);
        // Reset, as display_ is below, so that a second stop() finds nothing to close.
        fd = -1;
    }
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
}

// Takes every event that has come; true when one of them concerns whether
// the window is shown.
bool ShownWatch::windowEventsPending() {
    // The queue is emptied even after a match, so a burst of events makes one wake with one look
    // at the window.
    bool concerns = false;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        switch (event.type) {
        case MapNotify:
        case UnmapNotify:
        case VisibilityNotify: concerns = true; break;
        case PropertyNotify:
            concerns = concerns || event.xproperty.atom == netWmState_ || event.xproperty.atom == wmState_;
            break;
        default: break;
        }
    }
    return concerns;
}

bool ShownWatch::onScreen() {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window_, &attributes) != 0 && attributes.map_state == IsViewable &&
           !hasWindowState(display_, window_, "_NET_WM_STATE_HIDDEN") && !wmStateIconic(display_, window_);
}

void ShownWatch::waitForEvents() {
    for (;;) {
        pollfd waits[2] = {{ConnectionNumber(display_), POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // Events that Xlib has read already would not wake the poll.
        if (XEventsQueued(display_, QueuedAlready) == 0 && poll(waits, 2, -1) < 0) continue;
        if (waits[1].revents != 0) return;
        // Taken before the events are read and the window is queried, so that the round trips to
        // the server do not count as waking late.
        const int64_t woke = monotonicNanoseconds();
        if (!windowEventsPending()) continue;
        const bool shown = onScreen();
        std::lock_guard<std::mutex> guard(lock_);
        wakes_.emplace_back(woke, shown);
        changed_.notify_all();
    }
}

std::optional<int64_t> ShownWatch::shownSince(int64_t fromNs, double limitSeconds) {
    std::unique_lock<std::mutex> guard(lock_);
    std::optional<int64_t> shown;
    // The condition is tested before waiting, so a wake already recorded answers at once. Wakes
    // are stored in time order, so the first match is the earliest; at the limit shown stays
    // empty.
    changed_.wait_for(guard, std::chrono::duration<double>(limitSeconds), [&] {
        for (const auto& [at, seen] : wakes_) {
            if (at >= fromNs && seen) {
                shown = at;
                return true;
            }
        }
        return false;
    });
    return shown;
}

std::string ShownWatch::wakesSince(int64_t fromNs) {
    std::lock_guard<std::mutex> guard(lock_);
    std::ostringstream out;
    out.precision(1);
    out << std::fixed;
    for (const auto& [at, seen] : wakes_) {
        if (at < fromNs) continue;
        // With fromNs 1000000, a wake at 13300000 reads "+12.3 ms". The comma depends on text
        // already written, since skipped wakes write none.
        out << (out.tellp() > 0 ? ", " : "") << "+" << (at - fromNs) / 1e6 << " ms " << (seen ? "shown" : "hidden");
    }
    return out.str().empty() ? "no event of the window" : out.str();
}

}  // namespace e2e
