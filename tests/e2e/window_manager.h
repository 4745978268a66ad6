// An X11 window manager of the desktop table on a test's own X server, for
// runs that see the program the way a desktop does: the window manager is
// up before the program starts. It runs in a process group of its own, so
// that a session bus started with it (dbus-run-session) ends with it.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "desktop.h"

namespace e2e {

// The fontconfig file of the run's shared font cache (tests/e2e/fonts.conf.in),
// which every session is given as FONTCONFIG_FILE; empty if the build wrote
// none.
std::string sessionFontConfig();

class WindowManager {
public:
    WindowManager() = default;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    ~WindowManager();

    // Starts the desktop's window manager on the display, its
    // configuration and its talk (log.txt) in folder; false if it could
    // not be started.
    bool start(Desktop desktop, const std::string& display, const std::string& folder);
    // True once it takes windows: it redirects the root window's children
    // and, if it keeps the freedesktop hints, names its check window; and
    // openbox has loaded its theme.
    bool ready() const;
    // True while it has not exited (reaps it if it has).
    bool alive();
    // The processes of its group (the window manager, and a session bus
    // started with it) while it runs, for messages.
    std::vector<pid_t> processes() const;
    // Terminates its process group and reaps it (bounded wait, then
    // SIGKILL).
    void stop();
    // Stops its processes (SIGSTOP) until resume: requests to it wait, as
    // they do for a window manager that a busy machine answers late.
    bool pause();
    bool resume();
    // Ends it at once with SIGKILL, as a crash would: it cannot tidy up, so
    // the root window still names its check window, which is gone.
    void killWithoutTidying();

private:
    pid_t pid_ = -1;
    std::string display_;
    bool keepsWindowState_ = false;
    // A root property that the window manager sets once it has started,
    // later than its check window; none when empty.
    std::string themeProperty_;
};

}  // namespace e2e
