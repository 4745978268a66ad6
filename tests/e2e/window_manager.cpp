// Starting, judging ready and stopping one test's X11 window manager.
#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "process_report.h"
#include "xvfb_server.h"

namespace e2e {
namespace {

constexpr double kGraceSeconds = 3.0;
constexpr int kReapPollMs = 20;

// Every word of the table's command, with the configuration's path in
// place of kConfigWord.
std::vector<std::string> commandLine(const DesktopTraits& traits, const std::string& configPath) {
    std::vector<std::string> argv;
    for (const std::string& word : traits.command) argv.push_back(word == kConfigWord ? configPath : word);
    return argv;
}

[[noreturn]] void execWindowManager(const std::vector<std::string>& argv, const std::string& display,
                                    const std::string& log, const std::string& home, pid_t parent) {
    dieWithParent(parent);
    setpgid(0, 0);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    setenv("DISPLAY", display.c_str(), 1);
    // Settings and caches of its own, and no session manager to talk to;
    // but the fonts' cache of the run, which is made once.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_CACHE_HOME", home.c_str(), 1);
    const std::string fontConfig = sessionFontConfig();
    if (!fontConfig.empty()) setenv("FONTCONFIG_FILE", fontConfig.c_str(), 1);
    unsetenv("SESSION_MANAGER");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Someone holds SubstructureRedirect on the root, as the root's event
// masks show. Only reading them: selecting the redirect to see whether it
// is taken would hold it for a moment, and a window manager starting then
// would find it taken and give up.
bool rootRedirected(Display* display) {
    XWindowAttributes root;
    if (XGetWindowAttributes(display, DefaultRootWindow(display), &root) == 0) return false;
    return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

// The root's _NET_SUPPORTING_WM_CHECK names a window that names itself.
bool checkWindowNamed(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) != Success)
        return false;
    const bool named = data && count == 1;
    if (data) XFree(data);
    return named;
}

// The root window has the property, of any type.
bool rootHasProperty(Display* display, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False,
                                          AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
                       type != None;
    if (data) XFree(data);
    return found;
}

}  // namespace

std::string sessionFontConfig() {
    std::error_code ec;
    return std::filesystem::is_regular_file(E2E_SESSION_FONTCONFIG, ec) ? E2E_SESSION_FONTCONFIG : "";
}

WindowManager::~WindowManager() { stop(); }

bool WindowManager::start(Desktop desktop, const std::string& display, const std::string& folder) {
    const DesktopTraits& traits = traitsOf(desktop);
    display_ = display;
    keepsWindowState_ = traits.keepsWindowState;
    // openbox redirects the root and names its check window before it
    // loads its theme and fonts, and never manages a window mapped in
    // between: it is ready once it names the theme (_OB_THEME). That took
    // 0.27 s from its start with a cold font cache, 0.08 s with a warm one,
    // where the check window came at 0.06 s.
    themeProperty_ = desktop == Desktop::Openbox ? "_OB_THEME" : "";
    const std::string configPath = folder + "/window-manager.conf";
    if (*traits.config) {
        std::ofstream config(configPath);
        config << traits.config;
        if (!config.good()) return false;
    }
    const std::vector<std::string> argv = commandLine(traits, configPath);
    if (argv.empty()) return false;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) execWindowManager(argv, display, folder + "/window-manager.log", folder, parent);
    setpgid(pid_, pid_);
    return true;
}

bool WindowManager::ready() const {
    Display* display = XOpenDisplay(display_.c_str());
    if (!display) return false;
    const bool ready = rootRedirected(display) && (!keepsWindowState_ || checkWindowNamed(display)) &&
                       (themeProperty_.empty() || rootHasProperty(display, themeProperty_.c_str()));
    XCloseDisplay(display);
    return ready;
}

bool WindowManager::alive() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    return false;
}

std::vector<pid_t> WindowManager::processes() const {
    return pid_ > 0 ? processGroupMembers(pid_) : std::vector<pid_t>{};
}

bool WindowManager::pause() { return pid_ > 0 && ::kill(-pid_, SIGSTOP) == 0; }

bool WindowManager::resume() { return pid_ > 0 && ::kill(-pid_, SIGCONT) == 0; }

void WindowManager::stop() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    ::kill(-pid_, SIGCONT);  // a paused one could not act on the TERM
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kGraceSeconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kReapPollMs));
    }
    // What is left of the group (a session bus, a helper) goes at once.
    ::kill(-pid_, SIGKILL);
    waitpid(pid_, &status, WNOHANG);
    pid_ = -1;
}

void WindowManager::killWithoutTidying() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace e2e
