// pyrelux_bench_hidden_cpu: the CPU time the real program uses while its
// window can be seen, beside the time it uses while it cannot, measured in
// one run on a virtual X server of the bench's own. The window is hidden
// the two ways a desktop hides it: unmapped (minimised by most window
// managers), and kept mapped but marked _NET_WM_STATE_HIDDEN (as GNOME's
// mutter minimises). CPU time is user plus system time of every thread,
// read from /proc; 100 % is one core.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "bench/bench_clock.h"

namespace {

constexpr double kDefaultSeconds = 10.0;
// Past the fade-in, and time for the window to settle in full screen.
constexpr double kWarmUpSeconds = 3.0;
// After each change, before its measure starts: the change takes effect.
constexpr double kSettleSeconds = 1.0;
constexpr double kWindowTimeoutSeconds = 30.0;
constexpr int kDisplayReportTimeoutMs = 15000;
constexpr useconds_t kPollPauseUs = 20000;
constexpr int kUserTimeAfterName = 12;  // utime: field 14 of /proc/PID/stat
constexpr const char* kScreen = "1024x768x24";
constexpr const char* kWindowTitle = "Pyrelux";

struct Options {
    double seconds = kDefaultSeconds;
    std::string program = PYRELUX_PROGRAM_PATH;
    std::string imageDir = PYRELUX_IMAGE_DIR;
};

// Starts Xvfb on a free display; the display name, or empty.
std::string startServer(pid_t& pid) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", kScreen, "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, kDisplayReportTimeoutMs) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

pid_t startProgram(const Options& options, const std::string& display) {
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (chdir(options.imageDir.c_str()) != 0) _exit(126);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDOUT_FILENO);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        execl(options.program.c_str(), options.program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return -1.0;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int i = 1; i < kUserTimeAfterName && fields >> field; ++i) {
    }
    long long user = 0, system = 0;
    if (!(fields >> user >> system)) return -1.0;
    return static_cast<double>(user + system) / sysconf(_SC_CLK_TCK);
}

// Percent of one core used over the next `seconds`.
double cpuPercentOver(pid_t pid, double seconds) {
    const double before = cpuSeconds(pid);
    const double start = monotonicSeconds();
    usleep(static_cast<useconds_t>(seconds * 1e6));
    return 100.0 * (cpuSeconds(pid) - before) / (monotonicSeconds() - start);
}

// The program's window, once a viewable one with its title is on the
// server (without a window manager it is a child of the root).
Window findWindow(Display* display, pid_t program) {
    const double start = monotonicSeconds();
    while (monotonicSeconds() - start < kWindowTimeoutSeconds && waitpid(program, nullptr, WNOHANG) == 0) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && found == 0; ++i) {
                char* name = nullptr;
                XWindowAttributes attributes;
                if (XFetchName(display, children[i], &name) && name && std::string(name) == kWindowTitle &&
                    XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                    found = children[i];
                if (name) XFree(name);
            }
        }
        if (children) XFree(children);
        if (found) return found;
        usleep(kPollPauseUs);
    }
    return 0;
}

void markHidden(Display* display, Window window, bool hidden) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&state), hidden ? 1 : 0);
    XSync(display, False);
}

void setMapped(Display* display, Window window, bool mapped) {
    if (mapped) {
        XMapWindow(display, window);
    } else {
        XUnmapWindow(display, window);
    }
    XSync(display, False);
}

void measure(Display* display, Window window, pid_t program, double seconds) {
    const double visible = cpuPercentOver(program, seconds);
    setMapped(display, window, false);
    usleep(static_cast<useconds_t>(kSettleSeconds * 1e6));
    const double unmapped = cpuPercentOver(program, seconds);
    setMapped(display, window, true);
    usleep(static_cast<useconds_t>(kSettleSeconds * 1e6));
    const double visibleAgain = cpuPercentOver(program, seconds);
    markHidden(display, window, true);
    usleep(static_cast<useconds_t>(kSettleSeconds * 1e6));
    const double marked = cpuPercentOver(program, seconds);
    const double visibleMean = (visible + visibleAgain) / 2.0;
    std::printf("CPU time over %.0f s each, %% of one core (window %s on a bare Xvfb)\n", seconds, kScreen);
    std::printf("  visible                      %7.1f %%  (then %.1f %% once shown again)\n", visible, visibleAgain);
    std::printf("  unmapped                     %7.2f %%  ratio to visible %.4f\n", unmapped, unmapped / visibleMean);
    std::printf("  mapped, _NET_WM_STATE_HIDDEN %7.2f %%  ratio to visible %.4f\n", marked, marked / visibleMean);
    std::printf("  aim while hidden: under 2 %% -> %s\n", unmapped < 2.0 && marked < 2.0 ? "met" : "NOT met");
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--seconds") {
            options.seconds = std::atof(argv[i + 1]);
        } else if (name == "--program") {
            options.program = argv[i + 1];
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && options.seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--seconds S] [--program PATH]\n", argv[0]);
        return 2;
    }
    pid_t server = -1;
    const std::string display = startServer(server);
    Display* connection = display.empty() ? nullptr : XOpenDisplay(display.c_str());
    if (!connection) {
        std::fprintf(stderr, "pyrelux_bench_hidden_cpu: no Xvfb\n");
        stop(server);
        return 1;
    }
    const pid_t program = startProgram(options, display);
    const Window window = findWindow(connection, program);
    int status = 1;
    if (window == 0) {
        std::fprintf(stderr, "pyrelux_bench_hidden_cpu: no window titled \"%s\"\n", kWindowTitle);
    } else {
        usleep(static_cast<useconds_t>(kWarmUpSeconds * 1e6));
        measure(connection, window, program, options.seconds);
        status = 0;
    }
    stop(program);
    XCloseDisplay(connection);
    stop(server);
    return status;
}
