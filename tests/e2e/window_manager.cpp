// Starting and stopping openbox or twm for one test.
#include "window_manager.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "xvfb_server.h"

namespace e2e {
namespace {

constexpr double kGraceSeconds = 3.0;

[[noreturn]] void execOpenbox(const std::string& display, const std::string& startup, pid_t parent) {
    dieWithParent(parent);
    silenceStandardStreams();
    setenv("DISPLAY", display.c_str(), 1);
    // No session manager: there is none on a test's server.
    execlp("openbox", "openbox", "--sm-disable", "--startup", startup.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// Random placement and the program's own position, so that twm maps a new
// window at once; "fixed" is the one font a bare Xvfb serves, and twm ends
// when it cannot open its default fonts.
constexpr const char* kTwmConfiguration =
    "RandomPlacement\n"
    "UsePPosition \"on\"\n"
    "TitleFont \"fixed\"\n"
    "ResizeFont \"fixed\"\n"
    "MenuFont \"fixed\"\n"
    "IconFont \"fixed\"\n"
    "IconManagerFont \"fixed\"\n";

[[noreturn]] void execTwm(const std::string& display, const std::string& configuration, pid_t parent) {
    dieWithParent(parent);
    silenceStandardStreams();
    setenv("DISPLAY", display.c_str(), 1);
    execlp("twm", "twm", "-f", configuration.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

bool writeTwmConfiguration(const std::string& path) {
    std::ofstream out(path);
    out << kTwmConfiguration;
    return static_cast<bool>(out);
}

}  // namespace

WindowManager::~WindowManager() { stop(); }

bool WindowManager::start(const std::string& display, const std::string& readyFile, Kind kind) {
    kind_ = kind;
    readyFile_ = readyFile;
    std::error_code ec;
    std::filesystem::remove(readyFile_, ec);
    const std::string startup = "touch '" + readyFile_ + "'";
    const std::string twmConfiguration = readyFile_ + ".twmrc";
    if (kind == Kind::Twm && !writeTwmConfiguration(twmConfiguration)) return false;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        if (kind == Kind::Twm) execTwm(display, twmConfiguration, parent);
        execOpenbox(display, startup, parent);
    }
    return true;
}

bool WindowManager::ready() const {
    std::error_code ec;
    return !readyFile_.empty() && std::filesystem::exists(readyFile_, ec);
}

bool WindowManager::alive() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    return false;
}

void WindowManager::stop() {
    if (pid_ > 0) terminateAndReap(pid_, kGraceSeconds);
    pid_ = -1;
}

void WindowManager::killWithoutTidying() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace e2e
