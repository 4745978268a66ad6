// openbox on a test's own X server, for runs that see the program the way a
// desktop does: the window manager is up before the program starts.
#pragma once
#include <string>
#include <sys/types.h>

namespace e2e {

class WindowManager {
public:
    WindowManager() = default;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    ~WindowManager();

    // Starts openbox on the display; false if it could not be started. The
    // caller waits for it to announce itself (XClient::hasWindowManager).
    bool start(const std::string& display);
    // True while openbox has not exited (reaps it if it has).
    bool alive();
    // Terminates and reaps it (bounded wait, then SIGKILL).
    void stop();

private:
    pid_t pid_ = -1;
};

}  // namespace e2e
