// Starting, using and ending the sway session of a Wayland test.
#include "wayland_session.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "child_command.h"
#include "demo_process.h"
#include "../support/scratch_folders.h"
#include "window_manager.h"
#include "xvfb_server.h"

namespace e2e {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSessionUser = "nobody";
constexpr const char* kSessionGroup = "nogroup";
constexpr const char* kReadyFileName = "session-ready";
constexpr const char* kShotFileName = "shot.ppm";
constexpr double kStopGraceSeconds = 5.0;
constexpr double kToolTimeout = 10.0;
constexpr int kPollMs = 20;
// A key with no command of the program's, sent first in every wtype call.
constexpr const char* kHarmlessKey = "x";
// Then a pause for XWayland to take the new keyboard's keymap, which takes
// longer on a loaded machine, before the keys that count.
constexpr const char* kKeymapPauseMs = "300";

constexpr const char* kConfigFileName = "config";
constexpr const char* kReadyScriptName = "session-ready.sh";
constexpr const char* kWaylandDisplayName = "wayland-test";

// The session's client: once XWayland runs, it lets the test's own clients
// in (root's, or those of the user running the tests; mutter's XWayland
// asks every other client for the session's own authority) and writes the
// session's addresses where the test waits for them. With
// "stay" it lives as long as the compositor that started it, for a
// compositor that ends with its client (mutter, cage).
constexpr const char* kReadyScript =
    "#!/bin/sh\n"
    "xhost \"+si:localuser:$PYRELUX_TEST_USER\" >/dev/null &&\n"
    "printf '%s\\n%s\\n%s\\n' \"$DISPLAY\" \"$WAYLAND_DISPLAY\" \"${SWAYSOCK:-}\" "
    "> \"$XDG_RUNTIME_DIR/session-ready.part\" &&\n"
    "mv \"$XDG_RUNTIME_DIR/session-ready.part\" \"$XDG_RUNTIME_DIR/session-ready\" || exit 1\n"
    "if [ \"${1:-}\" = stay ]; then exec tail -f /dev/null --pid=\"$PPID\"; fi\n";

// The process's name as /proc has it.
std::string processName(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Every word with the session's files in place of the table's words.
std::string filledIn(std::string text, const std::string& runtimeDir) {
    const std::pair<const char*, std::string> words[] = {
        {kConfigWord, runtimeDir + "/" + kConfigFileName},
        {kReadyWord, runtimeDir + "/" + kReadyScriptName},
        {kWaylandWord, kWaylandDisplayName}};
    for (const auto& [word, value] : words) {
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + value.size()))
            text.replace(at, std::char_traits<char>::length(word), value);
    }
    return text;
}

bool runningAsRoot() { return geteuid() == 0; }

// The name of the user the tests run as, whose clients the session lets in.
std::string testUserName() {
    const passwd* user = getpwuid(geteuid());
    return user ? user->pw_name : "root";
}

// Root starts the session as nobody, in a folder that nobody owns.
bool handFolderToSessionUser(const std::string& dir) {
    if (!runningAsRoot()) return true;
    const passwd* user = getpwnam(kSessionUser);
    const group* grp = getgrnam(kSessionGroup);
    return user && grp && chown(dir.c_str(), user->pw_uid, grp->gr_gid) == 0;
}

bool environmentNames(pid_t pid, const std::string& setting) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::string entry;
    while (std::getline(in, entry, '\0')) {
        if (entry == setting) return true;
    }
    return false;
}

// A zombie has ended; only its parent's wait is missing.
bool isZombie(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

}  // namespace

WaylandSession::~WaylandSession() { stop(); }


std::vector<std::string> WaylandSession::asSessionUser(const std::vector<std::string>& argv) const {
    std::vector<std::string> command;
    if (runningAsRoot()) {
        command = {"setpriv", std::string("--reuid=") + kSessionUser, std::string("--regid=") + kSessionGroup,
                   "--clear-groups", "--pdeathsig", "SIGKILL"};
    }
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

bool WaylandSession::writeFiles(const DesktopTraits& traits) const {
    const std::string config = runtimeDir_ + "/" + kConfigFileName;
    const std::string script = runtimeDir_ + "/" + kReadyScriptName;
    std::ofstream configOut(config);
    configOut << filledIn(traits.config, runtimeDir_);
    configOut.close();
    std::ofstream scriptOut(script);
    scriptOut << kReadyScript;
    scriptOut.close();
    return configOut.good() && scriptOut.good() && chmod(script.c_str(), 0755) == 0 &&
           handFolderToSessionUser(config) && handFolderToSessionUser(script);
}

std::vector<std::string> WaylandSession::commandLine(const DesktopTraits& traits) const {
    std::vector<std::string> argv;
    for (const std::string& word : traits.command) argv.push_back(filledIn(word, runtimeDir_));
    return asSessionUser(argv);
}

bool WaylandSession::start(Desktop desktop, const std::string& logFile, double timeoutSeconds) {
    const DesktopTraits& traits = traitsOf(desktop);
    desktop_ = desktop;
    // Under /tmp, not TMPDIR: the session's socket paths must stay short.
    runtimeDir_ = scratch::makeFolder("/tmp", "pyrelux-wayland-");
    if (runtimeDir_.empty()) return false;
    // The folder is the session's XDG_RUNTIME_DIR: its user's alone.
    if (chmod(runtimeDir_.c_str(), 0700) != 0 || !handFolderToSessionUser(runtimeDir_) || !writeFiles(traits))
        return false;

    Command compositor;
    compositor.argv = commandLine(traits);
    compositor.clearEnvironment = true;
    compositor.env = {"XDG_RUNTIME_DIR=" + runtimeDir_, "HOME=" + runtimeDir_, "PYRELUX_TEST_USER=" + testUserName()};
    // The run's font cache, which the session's user can read: a fresh HOME
    // holds no cache of the fonts.
    if (const std::string fonts = sessionFontConfig(); !fonts.empty()) compositor.env.push_back("FONTCONFIG_FILE=" + fonts);
    compositor.env.insert(compositor.env.end(), traits.env.begin(), traits.env.end());
    compositor.outputFile = logFile;
    pid_ = startCommand(compositor);
    if (pid_ < 0) return false;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (Clock::now() < deadline && alive()) {
        if (readReadyFile()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}

bool WaylandSession::readReadyFile() {
    std::istringstream lines(readFile(runtimeDir_ + "/" + kReadyFileName));
    std::string display, wayland, sway;
    if (!std::getline(lines, display) || !std::getline(lines, wayland) || !std::getline(lines, sway)) return false;
    if (display.empty() || wayland.empty()) return false;
    xDisplay_ = display;
    waylandDisplay_ = wayland;
    swaySocket_ = sway;
    return true;
}

bool WaylandSession::alive() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    return false;
}

std::vector<pid_t> WaylandSession::processesLeft() const {
    std::vector<pid_t> left;
    if (runtimeDir_.empty()) return left;
    const std::string setting = "XDG_RUNTIME_DIR=" + runtimeDir_;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (environmentNames(pid, setting) && !isZombie(pid)) left.push_back(pid);
    }
    return left;
}

// The compositor among the session's processes; under dbus-run-session it
// is not the process the test started.
pid_t WaylandSession::compositorPid() const {
    if (desktop_ != Desktop::MutterWayland) return pid_;
    for (pid_t pid : processesLeft()) {
        if (processName(pid) == "mutter") return pid;
    }
    return -1;
}

std::vector<pid_t> WaylandSession::stop() {
    // A compositor under dbus-run-session is ended itself: the session bus
    // then goes with dbus-run-session, which waits for it.
    const pid_t compositor = compositorPid();
    if (compositor > 0 && compositor != pid_) {
        kill(compositor, SIGTERM);
        const auto ended = Clock::now() + std::chrono::duration<double>(kStopGraceSeconds);
        while (alive() && Clock::now() < ended) std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    if (pid_ > 0) terminateAndReap(pid_, kStopGraceSeconds);
    pid_ = -1;
    // XWayland and the session's clients end with the compositor.
    const auto deadline = Clock::now() + std::chrono::duration<double>(kStopGraceSeconds);
    while (!processesLeft().empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    const std::vector<pid_t> outlived = processesLeft();
    for (pid_t pid : outlived) kill(pid, SIGKILL);
    const auto killDeadline = Clock::now() + std::chrono::duration<double>(kStopGraceSeconds);
    while (!processesLeft().empty() && Clock::now() < killDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    if (!runtimeDir_.empty()) scratch::removeFolder(runtimeDir_);
    xDisplay_.clear();
    return outlived;
}

std::optional<int> WaylandSession::run(const std::vector<std::string>& argv, double timeoutSeconds) {
    Command command;
    command.argv = asSessionUser(argv);
    command.clearEnvironment = true;
    command.env = {"XDG_RUNTIME_DIR=" + runtimeDir_, "HOME=" + runtimeDir_, "WAYLAND_DISPLAY=" + waylandDisplay_,
                   "SWAYSOCK=" + swaySocket_, "DISPLAY=" + xDisplay_};
    return runCommand(command, timeoutSeconds);
}

bool WaylandSession::runSucceeds(const std::vector<std::string>& argv, double timeoutSeconds) {
    auto status = run(argv, timeoutSeconds);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

bool WaylandSession::typeKeys(const std::vector<std::string>& wtypeArgs) {
    std::vector<std::string> argv = {"wtype", kHarmlessKey, "-s", kKeymapPauseMs};
    argv.insert(argv.end(), wtypeArgs.begin(), wtypeArgs.end());
    return runSucceeds(argv, kToolTimeout);
}

std::optional<Image> WaylandSession::screenshot() {
    if (desktop_ == Desktop::MutterWayland) return std::nullopt;
    const std::string path = runtimeDir_ + "/" + kShotFileName;
    std::error_code ec;
    fs::remove(path, ec);
    if (!runSucceeds({"grim", "-t", "ppm", path}, kToolTimeout)) return std::nullopt;
    return loadPpm(path);
}

std::optional<Image> loadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Image image;
    if (!(in >> magic >> image.width >> image.height >> maxValue) || magic != "P6" || maxValue != 255)
        return std::nullopt;
    in.get();  // the one white-space character before the pixels
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    if (!in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size())))
        return std::nullopt;
    return image;
}

}  // namespace e2e
