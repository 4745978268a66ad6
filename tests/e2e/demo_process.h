// The program under test as a child process: started in a folder prepared
// for one test, on a given X display, with bounded waits for its exit.
#pragma once
#include <chrono>
#include <optional>
#include <iterator>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;

// Absolute paths compiled in by the build.
std::string demoBinaryPath();
std::string generatedImageDir();
std::string testOutputDir();

// The four images the program reads from its working directory, as the
// build lists them.
inline constexpr const char* kImageFiles[] = {PYRELUX_IMAGE_FILES};
inline constexpr int kImageFileCount = static_cast<int>(std::size(kImageFiles));

// Empties (or creates) the folder.
bool prepareEmptyDir(const std::string& dir);
// Empties (or creates) runDir and copies the generated images into it.
bool prepareRunDir(const std::string& runDir);

class DemoProcess {
public:
    DemoProcess() = default;
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;
    ~DemoProcess();

    // How the program finds its X server: DISPLAY, or only the arguments
    // given to it (DISPLAY unset).
    enum class DisplayBy { Variable, ArgumentsOnly };

    // Starts the program (the built binary unless another is named) with
    // the given arguments in runDir on the given display, with the NAME=VALUE
    // settings of environment added to its own. Its standard output and
    // error go to files in runDir.
    bool start(const std::string& runDir, const std::string& display, const std::string& program = demoBinaryPath(),
               const std::vector<std::string>& arguments = {}, DisplayBy displayBy = DisplayBy::Variable,
               const std::vector<std::string>& environment = {});
    // True while the child has not exited (reaps it if it has).
    bool alive();
    // Waits up to timeoutSeconds for the exit; the wait status if it came.
    std::optional<int> waitExit(double timeoutSeconds);
    // Time of the exit as seen by waitExit/alive; only valid after an exit.
    Clock::time_point exitTime() const { return exitTime_; }
    // Kills and reaps the child if it still runs.
    void kill();

    pid_t pid() const { return pid_; }
    Clock::time_point startTime() const { return startTime_; }
    // Resident set size in kB from /proc/<pid>/status, -1 if unreadable.
    long residentKb() const;

private:
    bool reap(bool block);

    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
    Clock::time_point startTime_{};
    Clock::time_point exitTime_{};
};

}  // namespace e2e
