// pyrelux_bench_hidden_cpu: the CPU time the real program uses while its
// window can be seen, beside the time it uses while it cannot, measured in
// one run on a virtual X server of the bench's own. The window is hidden
// the two ways a desktop hides it: unmapped (minimised by most window
// managers), and kept mapped but marked _NET_WM_STATE_HIDDEN (as GNOME's
// mutter minimises). CPU time is user plus system time of every thread,
// read from /proc; 100 % is one core.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_clock.h"
#include "bench/bench_window.h"
#include "child_command.h"
#include "process_cpu_time.h"
#include "xvfb_server.h"

namespace {

constexpr double kDefaultSeconds = 10.0;
// Past the fade-in, and time for the window to settle in full screen.
constexpr double kWarmUpSeconds = 3.0;
// After each change, before its measure starts: the change takes effect.
constexpr double kSettleSeconds = 1.0;
constexpr double kWindowTimeoutSeconds = 30.0;
constexpr double kStopGraceSeconds = 2.0;
constexpr const char* kWindowTitle = "Pyrelux";

struct Options {
    double seconds = kDefaultSeconds;
    std::string program = PYRELUX_PROGRAM_PATH;
    std::string imageDir = PYRELUX_IMAGE_DIR;
};

pid_t startProgram(const Options& options, const std::string& display) {
    e2e::Command command;
    command.argv = {options.program};
    command.folder = options.imageDir;
    command.env = {"DISPLAY=" + display, "LIBGL_ALWAYS_SOFTWARE=1"};
    return e2e::startCommand(command);
}

// Percent of one core used over the next `seconds`.
double cpuPercentOver(pid_t pid, double seconds) {
    const double before = e2e::cpuSeconds(pid);
    const double start = monotonicSeconds();
    usleep(static_cast<useconds_t>(seconds * 1e6));
    return 100.0 * (e2e::cpuSeconds(pid) - before) / (monotonicSeconds() - start);
}

void markHidden(Display* display, Window window, bool hidden) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&state), hidden ? 1 : 0);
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
    std::printf("CPU time over %.0f s each, %% of one core (window %s on a bare Xvfb)\n", seconds, e2e::XvfbServer::kDefaultScreen);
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
    e2e::XvfbServer server;
    const std::string display = server.start() ? server.displayName() : "";
    Display* connection = display.empty() ? nullptr : XOpenDisplay(display.c_str());
    if (!connection) {
        std::fprintf(stderr, "pyrelux_bench_hidden_cpu: no Xvfb\n");
        return 1;
    }
    const pid_t program = startProgram(options, display);
    const Window window = findTitledWindow(connection, kWindowTitle, program, kWindowTimeoutSeconds);
    int status = 1;
    if (window == 0) {
        std::fprintf(stderr, "pyrelux_bench_hidden_cpu: no window titled \"%s\"\n", kWindowTitle);
    } else {
        usleep(static_cast<useconds_t>(kWarmUpSeconds * 1e6));
        measure(connection, window, program, options.seconds);
        status = 0;
    }
    e2e::terminateAndReap(program, kStopGraceSeconds);
    XCloseDisplay(connection);
    return status;
}
