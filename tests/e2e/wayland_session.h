// A headless Wayland session for one test: a compositor of the desktop
// table (sway, mutter, cage) with XWayland, run as an unprivileged user
// when the test runs as root (the compositors refuse root or want a user's
// session), with a runtime folder of its own. A client of the session lets
// root's X clients in (xhost) and writes the session's addresses, so the
// test and the program reach the XWayland display; the Wayland tools
// (wtype, grim, swaymsg) run as the session's user.
#pragma once
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "desktop.h"
#include "screenshot.h"

namespace e2e {

class WaylandSession {
public:
    WaylandSession() = default;
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;
    ~WaylandSession();

    // Starts the desktop's compositor and waits until its XWayland display
    // lets the test in; false on failure or after timeoutSeconds. The
    // compositor's talk goes to logFile.
    bool start(Desktop desktop, const std::string& logFile, double timeoutSeconds);
    // Ends the compositor (the process of that name, not the session bus
    // around it), waits a bounded time for everything of the
    // session to end with it, kills what has not and removes the runtime
    // folder. Returns the processes that had to be killed.
    std::vector<pid_t> stop();
    bool alive();

    // The XWayland display, e.g. ":3".
    const std::string& xDisplay() const { return xDisplay_; }

    // Runs a client of the session as the session's user; its wait status,
    // or nothing if it did not end within timeoutSeconds.
    std::optional<int> run(const std::vector<std::string>& argv, double timeoutSeconds);
    bool runSucceeds(const std::vector<std::string>& argv, double timeoutSeconds);
    // Types through the compositor's virtual keyboard (wtype). Each call
    // brings a new keyboard whose first key can be lost while XWayland takes
    // its keymap, so every call leads with a key that the program ignores
    // and a pause.
    bool typeKeys(const std::vector<std::string>& wtypeArgs);
    // The output as the compositor composes it (grim, on the wlroots
    // compositors); nothing where the compositor does not offer it.
    std::optional<Image> screenshot();

    // Processes still running with this session's runtime folder in their
    // environment: the compositor, XWayland and whatever they started.
    std::vector<pid_t> processesLeft() const;

private:
    std::vector<std::string> asSessionUser(const std::vector<std::string>& argv) const;
    bool writeFiles(const DesktopTraits& traits) const;
    std::vector<std::string> commandLine(const DesktopTraits& traits) const;
    bool readReadyFile();
    pid_t compositorPid() const;

    pid_t pid_ = -1;
    Desktop desktop_ = Desktop::Sway;
    std::string runtimeDir_;
    std::string xDisplay_;
    std::string waylandDisplay_;
    std::string swaySocket_;
};

// Reads a binary PPM (P6, maximum 255) as written by grim.
std::optional<Image> loadPpm(const std::string& path);

}  // namespace e2e
