// A second connection to a test's X server for what a desktop does around
// the program's window: where the pointer is, the window manager's state of
// the window, how often the window is reconfigured, the window's history,
// and the window manager's close.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "window_history.h"

typedef struct _XDisplay Display;

namespace e2e {

class XWindowWatch {
public:
    XWindowWatch() = default;
    XWindowWatch(const XWindowWatch&) = delete;
    XWindowWatch& operator=(const XWindowWatch&) = delete;
    ~XWindowWatch();

    // Connects and starts listening for the window's structure events, and
    // starts recording its history.
    bool watch(const std::string& display, unsigned long window);
    void disconnect();

    // The pointer's position relative to the window.
    std::optional<std::pair<int, int>> pointerInWindow();
    // True when the window's _NET_WM_STATE holds the atom of that name.
    bool hasState(const char* stateAtom);
    // ConfigureNotify events of the window seen during the next seconds.
    int countConfigures(double seconds);
    // What the window went through since watch() (window_history.h), and
    // a mark of the test's own among it.
    std::string history() { return history_.text(); }
    void mark(const std::string& what) { history_.mark(what); }
    // The window manager's answers to the window's state requests, and
    // how long the window has been left alone (window_history.h).
    WindowHistory::Settling settling() { return history_.settling(); }
    std::vector<WindowHistory::Shape> shapesSince(size_t& from) { return history_.shapesSince(from); }
    // Asks the window manager to close the window as its close button
    // does (_NET_CLOSE_WINDOW); it then sends WM_DELETE_WINDOW.
    bool requestClose();
    // Asks the window manager to iconify the window as a minimise button
    // does (WM_CHANGE_STATE), and whether its WM_STATE says iconic.
    bool requestIconify();
    bool iconic();

private:
    void dropPendingEvents();

    Display* display_ = nullptr;
    unsigned long window_ = 0;
    WindowHistory history_;
};

}  // namespace e2e
