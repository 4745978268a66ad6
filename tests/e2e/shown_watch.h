// A client of the test's own that waits for the program's window to be
// shown, as a program that wakes only on X events does: on a connection of
// its own, in a thread blocked until the server sends an event of the
// window (its map or unmap, a visibility change, a new _NET_WM_STATE or
// WM_STATE), which then reads whether the window is on the screen. The time
// it woke for the event that showed the window is when a program waiting
// for the same events can start its frame; on a busy machine this client
// wakes as late as such a program would, so it is the reference a first
// frame is measured against.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

typedef struct _XDisplay Display;

namespace e2e {

class ShownWatch {
public:
    ShownWatch() = default;
    ShownWatch(const ShownWatch&) = delete;
    ShownWatch& operator=(const ShownWatch&) = delete;
    ~ShownWatch();

    // Connects, selects the window's events and starts waiting for them.
    bool start(const std::string& display, unsigned long window);
    // The monotonic time in nanoseconds of the first wake at or after
    // fromNs that found the window on the screen (viewable, without
    // _NET_WM_STATE_HIDDEN, WM_STATE not Iconic); nothing within the limit.
    std::optional<int64_t> shownSince(int64_t fromNs, double limitSeconds);
    // Each wake for an event of the window since fromNs, for failure
    // messages: "+12.3 ms hidden, +14.0 ms shown".
    std::string wakesSince(int64_t fromNs);

private:
    void waitForEvents();
    bool windowEventsPending();
    bool onScreen();
    void stop();

    Display* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long netWmState_ = 0;
    unsigned long wmState_ = 0;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable changed_;
    // When the watch woke, and whether it then found the window shown.
    std::vector<std::pair<int64_t, bool>> wakes_;
};

}  // namespace e2e
