// What a window went through, as the X server told it, recorded as it
// happens on a connection and a thread of the recorder's own: each
// configure with its geometry, each _NET_WM_STATE read at once, maps,
// unmaps and focus changes, the _NET_WM_STATE requests sent for it to the
// window manager (a client sends them to the root window, where anyone who
// listens sees them), and the marks the test puts in (a key sent). For
// failure messages, a state the window left shows who moved it and when;
// and whether the window manager has answered every request yet.
#pragma once
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class WindowHistory {
public:
    WindowHistory();
    WindowHistory(const WindowHistory&) = delete;
    WindowHistory& operator=(const WindowHistory&) = delete;
    ~WindowHistory();

    // Connects and records the window's events from now on; false if the
    // connection failed.
    bool start(const std::string& display, unsigned long window);
    void stop();

    // A line of the test's own, in its place among the events.
    void mark(const std::string& what);
    // Every line so far, each with its seconds since start().
    std::string text();

    // Where the window stands with its window manager. A window manager
    // answers each _NET_WM_STATE request with a new _NET_WM_STATE, later
    // in the server's order of events; a request the property has not
    // changed after since is unanswered.
    struct Settling {
        int stateRequests = 0;     // seen since start()
        int unansweredRequests = 0;
        double quietSeconds = 0;   // since the window's last event or request
    };
    Settling settling();

    // The window's size at each configure and its full-screen state at each
    // new _NET_WM_STATE, in their order: a state the window passes through
    // for a moment shows here even when no look at the window meets it.
    struct Shape {
        int width = -1, height = -1;  // -1: no configure, only the state
        bool fullScreenState = false;
        bool stateKnown = false;
    };
    // Every shape seen since the call that returned `from` (0: since
    // start()); `from` is then set for the next call.
    std::vector<Shape> shapesSince(size_t& from);

private:
    struct Connection;
    void run();
    void record(const std::string& line);
    // What an event means for the settling.
    enum class Kind { Other, Change, StateRequest, StateWritten };
    void count(Kind kind, const Shape& shape);

    std::unique_ptr<Connection> connection_;
    std::thread thread_;
    int stopPipe_[2] = {-1, -1};
    std::chrono::steady_clock::time_point since_{};
    std::mutex mutex_;
    std::vector<std::string> lines_;
    Settling counts_;
    std::vector<Shape> shapes_;
    std::chrono::steady_clock::time_point lastChange_{};
};

}  // namespace e2e
