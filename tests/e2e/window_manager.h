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

    // Starts openbox on the display; false if it could not be started.
    // openbox announces itself on the root window before it takes windows;
    // once it does, it runs its start-up command, which creates readyFile.
    bool start(const std::string& display, const std::string& readyFile);
    // True once openbox takes windows.
    bool ready() const;
    // True while openbox has not exited (reaps it if it has).
    bool alive();
    // Terminates and reaps it (bounded wait, then SIGKILL).
    void stop();
    // Ends it at once with SIGKILL, as a crash would: it cannot tidy up, so
    // the root window still names its check window, which is gone.
    void killWithoutTidying();

private:
    pid_t pid_ = -1;
    std::string readyFile_;
};

}  // namespace e2e
