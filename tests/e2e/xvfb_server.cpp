// Starting and stopping the per-test Xvfb; the display number comes back on
// a pipe given with -displayfd.
#include "xvfb_server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <sys/prctl.h>

#include "child_command.h"

namespace e2e {
namespace {

// Runs an Xvfb child for a test and provides the process helpers around it. start() hands the
// child a pipe, waits in readDisplayNumber() for the number and turns it into the display name;
// without a number it goes through stop(). stop(), which the destructor also calls, ends the child
// through terminateAndReap(). A pid_ above zero marks a child still to be reaped.
constexpr int kDisplayReportTimeoutMs = 15000;
constexpr double kServerGraceSeconds = 3.0;
constexpr int kReapPollMs = 20;

// Reads the decimal display number that Xvfb writes, ending in a newline.
std::string readDisplayNumber(int fd) {
    std::string digits;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDisplayReportTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // The limit covers the whole number, not each byte: after 4000 ms the next poll waits at
        // most 11000. The clamp to 0 matters because a negative timeout makes poll wait forever.
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now()).count());
        if (poll(&p, 1, left > 0 ? left : 0) <= 0) break;
        char c = 0;
        ssize_t n = read(fd, &c, 1);
        // End of file before the newline discards the digits, so a partial number is never
        // returned.
        if (n <= 0) break;
        if (c == '\n') return digits;
        digits += c;
    }
    return "";
}

}  // namespace

void dieWithParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after prctl, hence this check second. The
    // caller must take the parent's pid before forking.
    if (getppid() != parent) _exit(1);  // the parent is already gone
}

void silenceStandardStreams() {
    int devNull = open("/dev/null", O_RDWR);
    if (devNull < 0) return;
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    // If a standard stream was closed, open may have returned 0, 1 or 2, which must stay open.
    if (devNull > STDERR_FILENO) close(devNull);
}

int terminateAndReap(pid_t pid, double graceSeconds) {
    if (pid <= 0) return -1;
    int status = 0;
    // A child that has already ended is reaped without a signal. The result is the raw wait
    // status, to be read with WIFEXITED and its kin: exit code 1 comes back as 256.
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(graceSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(kReapPollMs));
    }
    kill(pid, SIGKILL);
    if (waitpid(pid, &status, 0) == pid) return status;
    return -1;
}

XvfbServer::~XvfbServer() { stop(); }

bool XvfbServer::start(const std::string& screen) { return start(screen, {}); }

bool XvfbServer::start(const std::string& screen, const std::vector<std::string>& extraArguments) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // The child keeps the pipe's write end open across exec; Xvfb writes
    // its display number there.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    Command xvfb;
    xvfb.argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    xvfb.argv.insert(xvfb.argv.end(), extraArguments.begin(), extraArguments.end());
    pid_ = startCommand(xvfb);
    // With the parent's copy closed, Xvfb's early death ends the pipe and the read stops at once
    // instead of running into the time limit.
    close(fds[1]);
    std::string number = pid_ > 0 ? readDisplayNumber(fds[0]) : "";
    close(fds[0]);
    if (number.empty()) {
        stop();
        return false;
    }
    display_ = ":" + number;
    return true;
}

void XvfbServer::stop() {
    if (pid_ > 0) terminateAndReap(pid_, kServerGraceSeconds);
    // Forgetting the pid keeps a second stop() from signalling a process that has since received
    // the same number.
    pid_ = -1;
    display_.clear();
}

}  // namespace e2e
