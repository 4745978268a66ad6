// A private virtual X server for one test: Xvfb picks a free display number
// and reports it through a pipe, so parallel tests never clash.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer();

    // Starts Xvfb with one screen of the given geometry ("WxHxDEPTH");
    // false if it did not report a display within the time limit.
    bool start(const std::string& screen = kDefaultScreen);
    // The same with further arguments for the server ("-extension GLX").
    bool start(const std::string& screen, const std::vector<std::string>& extraArguments);
    static constexpr const char* kDefaultScreen = "1024x768x24";
    // Terminates and reaps the server (bounded wait, then SIGKILL).
    void stop();
    // The display name, e.g. ":5"; empty until started.
    const std::string& displayName() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// In a forked child: be killed when the test program ends, even when ctest
// kills it on a timeout, so that no server or program is left running.
void dieWithParent(pid_t parent);

// In a forked child: standard input and output go to /dev/null, for a
// server or window manager whose talk the test does not read.
void silenceStandardStreams();

// Sends SIGTERM, waits up to graceSeconds, then SIGKILL and reaps.
// Returns the wait status, or -1 if the process was already gone.
int terminateAndReap(pid_t pid, double graceSeconds);

}  // namespace e2e
