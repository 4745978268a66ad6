// Running the real program: folder preparation, its start with the test's
// display, exit waits and the resident size read from /proc.
#include "demo_process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>

#include "child_command.h"
#include "xvfb_server.h"

namespace e2e {
namespace fs = std::filesystem;

namespace {

constexpr int kExitPollMs = 10;
constexpr double kKillGraceSeconds = 2.0;

// The display string is used only with DisplayBy::Variable; with ArgumentsOnly the caller has to
// name the X server in arguments.
Command demoCommand(const std::string& program, const std::vector<std::string>& arguments, const std::string& runDir,
                    const std::string& display, DemoProcess::DisplayBy displayBy,
                    const std::vector<std::string>& environment) {
    Command command;
    command.argv = {program};
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    command.folder = runDir;
    command.outputFile = runDir + "/stdout.txt";
    command.errorFile = runDir + "/stderr.txt";
    command.env = {"LIBGL_ALWAYS_SOFTWARE=1"};
    command.env.insert(command.env.end(), environment.begin(), environment.end());
    if (displayBy == DemoProcess::DisplayBy::Variable) {
        command.env.push_back("DISPLAY=" + display);
    } else {
        command.unsetEnv = {"DISPLAY"};
    }
    return command;
}

}  // namespace

// E2E_PYRELUX_BINARY runs the same tests against another build of the program.
std::string demoBinaryPath() {
    const char* other = std::getenv("E2E_PYRELUX_BINARY");
    // A variable that is set but empty counts as unset, so the compiled-in path is used.
    return other && *other ? other : PYRELUX_BINARY;
}
std::string generatedImageDir() { return PYRELUX_IMAGE_DIR; }
std::string testOutputDir() { return E2E_OUTPUT_DIR; }

bool prepareEmptyDir(const std::string& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return !ec;
}

bool prepareRunDir(const std::string& runDir) {
    if (!prepareEmptyDir(runDir)) return false;
    std::error_code ec;
    for (const char* name : kImageFiles) {
        fs::copy_file(fs::path(generatedImageDir()) / name, fs::path(runDir) / name,
                      fs::copy_options::overwrite_existing, ec);
        // Stops at the first image that cannot be copied; those copied before it stay in runDir.
        if (ec) return false;
    }
    return true;
}

DemoProcess::~DemoProcess() { kill(); }

bool DemoProcess::start(const std::string& runDir, const std::string& display, const std::string& program,
                        const std::vector<std::string>& arguments, DisplayBy displayBy,
                        const std::vector<std::string>& environment) {
    // Taken before the launch, so times measured from it include creating the process.
    startTime_ = Clock::now();
    pid_ = startCommand(demoCommand(program, arguments, runDir, display, displayBy, environment));
    if (pid_ < 0) return false;
    exited_ = false;
    return true;
}

// The kernel hands out a child's wait status only once, so the first successful waitpid stores it
// and later calls answer from exited_. Without a started child the result is false.
bool DemoProcess::reap(bool block) {
    if (pid_ <= 0 || exited_) return exited_;
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child runs and -1 on an error; neither equals pid_,
    // so the child still counts as running.
    if (waitpid(pid_, &status, block ? 0 : WNOHANG) == pid_) {
        exited_ = true;
        status_ = status;
        exitTime_ = Clock::now();
    }
    return exited_;
}

bool DemoProcess::alive() { return pid_ > 0 && !reap(false); }

// Looks for the exit before the deadline, so a timeout of 0 still checks once. The result is the
// raw wait status, not the exit code: on Linux exit(3) gives 768, which WEXITSTATUS turns back
// into 3.
std::optional<int> DemoProcess::waitExit(double timeoutSeconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!reap(false)) {
        if (Clock::now() >= deadline) return std::nullopt;
        // This sleep bounds how finely exitTime_ is known: an exit is noticed up to about 10 ms
        // late.
        std::this_thread::sleep_for(std::chrono::milliseconds(kExitPollMs));
    }
    return status_;
}

void DemoProcess::kill() {
    // Once reaped, the pid may belong to another process, so it must not be signalled again. This
    // also makes repeated calls, and the destructor after kill(), harmless.
    if (pid_ > 0 && !exited_) {
        status_ = terminateAndReap(pid_, kKillGraceSeconds);
        exited_ = true;
        exitTime_ = Clock::now();
    }
}

long DemoProcess::residentKb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = -1;
            status >> kb;
            return kb;
        }
        // Drops the rest of the line so that the next word read is a key again. From "VmRSS: 5120
        // kB" the result is 5120.
        status.ignore(4096, '\n');
    }
    return -1;
}

}  // namespace e2e
