// A window manager on a test's own X server, for runs that see the program
// the way a desktop does: the window manager is up before the program
// starts. openbox follows the freedesktop window-manager hints; twm does not,
// and like a bare server its keyboard focus follows the pointer.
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

    enum class Kind { Openbox, Twm };

    // Starts the window manager on the display; false if it could not be
    // started. openbox announces itself on the root window before it takes
    // windows; once it does, it runs its start-up command, which creates
    // readyFile. twm, which has no such command, gets a configuration of
    // the test's own written beside readyFile: it places new windows itself
    // instead of waiting for a click, and uses the one font every server has.
    bool start(const std::string& display, const std::string& readyFile, Kind kind = Kind::Openbox);
    // True once openbox takes windows (twm: see XClient::rootRedirected).
    bool ready() const;
    Kind kind() const { return kind_; }
    // True while openbox has not exited (reaps it if it has).
    bool alive();
    // Terminates and reaps it (bounded wait, then SIGKILL).
    void stop();
    // Ends it at once with SIGKILL, as a crash would: it cannot tidy up, so
    // the root window still names its check window, which is gone.
    void killWithoutTidying();

private:
    pid_t pid_ = -1;
    Kind kind_ = Kind::Openbox;
    std::string readyFile_;
};

}  // namespace e2e
