// pyrelux_bench_x_quiet: what the real program asks of the X server and of
// the machine while its window is hidden and while it is shown, beside an
// empty GLUT program in the same window (pyrelux_bench_empty_frame), in one
// run on a virtual X server of the bench's own. Per second: the X replies
// waited for (counted by libpyrelux_x_round_trips.so, preloaded, inside
// the display callback and outside it) and the wake-ups (voluntary context
// switches of every thread, from /proc), with the CPU time beside them: a
// program that spins while hidden wakes no more than one that sleeps.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_clock.h"
#include "bench/bench_window.h"
#include "child_command.h"
#include "process_cpu_time.h"
#include "process_wake_ups.h"
#include "x_round_trip_count.h"
#include "xvfb_server.h"

namespace {

constexpr double kDefaultHiddenSeconds = 10.0;
constexpr double kDefaultShownSeconds = 6.0;
// Past the fade-in, and time for the window to settle in full screen.
constexpr double kWarmUpSeconds = 3.0;
// After the unmap, before the hidden measure starts: the frames asked for
// and the events of the change are over.
constexpr double kSettleSeconds = 1.0;
constexpr double kWindowTimeoutSeconds = 30.0;
constexpr double kStopGraceSeconds = 2.0;
// The aims of the real program.
constexpr double kMostHiddenWakeUpsPerSecond = 1.0;

struct Options {
    double hiddenSeconds = kDefaultHiddenSeconds;
    double shownSeconds = kDefaultShownSeconds;
    std::string program = PYRELUX_PROGRAM_PATH;
    std::string imageDir = PYRELUX_IMAGE_DIR;
};

// A program measured: how to start it and the title of its window.
struct Subject {
    const char* label;
    std::string program;
    const char* title;
};

// Per second over one stretch.
struct Rates {
    double insideDisplay = 0;
    double outsideDisplay = 0;
    double wakeUps = 0;
    double cpuPercent = 0;  // of one core
};

struct Measured {
    bool ok = false;
    Rates shown;
    Rates hidden;
};

// Replies and wake-ups a second over the next `seconds`.
Rates ratesOver(pid_t pid, const std::string& countFile, double seconds) {
    const auto tripsBefore = e2e::readXRoundTrips(countFile);
    const long wakeUpsBefore = e2e::voluntaryWakeUps(pid);
    const double cpuBefore = e2e::cpuSeconds(pid);
    const double start = monotonicSeconds();
    usleep(static_cast<useconds_t>(seconds * 1e6));
    const auto tripsAfter = e2e::readXRoundTrips(countFile);
    const long wakeUpsAfter = e2e::voluntaryWakeUps(pid);
    const double cpuAfter = e2e::cpuSeconds(pid);
    const double took = monotonicSeconds() - start;
    Rates rates;
    if (tripsBefore && tripsAfter) {
        rates.insideDisplay = static_cast<double>(tripsAfter->insideDisplay - tripsBefore->insideDisplay) / took;
        rates.outsideDisplay = static_cast<double>(tripsAfter->outsideDisplay - tripsBefore->outsideDisplay) / took;
    }
    rates.wakeUps = static_cast<double>(wakeUpsAfter - wakeUpsBefore) / took;
    rates.cpuPercent = 100.0 * (cpuAfter - cpuBefore) / took;
    return rates;
}

// Starts the subject counting into a file of its own, measures it shown,
// then unmapped, and ends it.
Measured measure(const Subject& subject, const Options& options, const std::string& display, Display* connection) {
    char countFile[] = "/tmp/pyrelux_x_quiet.XXXXXX";
    const int fd = mkstemp(countFile);
    if (fd < 0) return {};
    close(fd);
    e2e::Command command;
    command.argv = {subject.program};
    command.folder = options.imageDir;
    command.env = {"DISPLAY=" + display, "LIBGL_ALWAYS_SOFTWARE=1", e2e::xRoundTripPreload(),
                   e2e::xRoundTripFileSetting(countFile)};
    const pid_t pid = e2e::startCommand(command);
    Measured measured;
    const Window window = pid > 0 ? findTitledWindow(connection, subject.title, pid, kWindowTimeoutSeconds) : 0;
    if (window == 0) {
        std::fprintf(stderr, "pyrelux_bench_x_quiet: no window titled \"%s\"\n", subject.title);
    } else {
        usleep(static_cast<useconds_t>(kWarmUpSeconds * 1e6));
        measured.shown = ratesOver(pid, countFile, options.shownSeconds);
        setMapped(connection, window, false);
        usleep(static_cast<useconds_t>(kSettleSeconds * 1e6));
        measured.hidden = ratesOver(pid, countFile, options.hiddenSeconds);
        measured.ok = e2e::readXRoundTrips(countFile).has_value();
        if (!measured.ok) std::fprintf(stderr, "pyrelux_bench_x_quiet: %s counted nothing\n", subject.label);
    }
    if (pid > 0) e2e::terminateAndReap(pid, kStopGraceSeconds);
    unlink(countFile);
    return measured;
}

void printRow(const char* what, double demo, double empty) {
    std::printf("  %-44s %10.1f %12.1f\n", what, demo, empty);
}

void print(const Measured& demo, const Measured& empty, const Options& options) {
    std::printf("X replies waited for and wake-ups, a second (window %s on a bare Xvfb;\n"
                "shown %.0f s, then unmapped %.0f s)\n",
                e2e::XvfbServer::kDefaultScreen, options.shownSeconds, options.hiddenSeconds);
    std::printf("  %-44s %10s %12s\n", "", "pyrelux", "empty frame");
    printRow("shown: replies outside the display callback", demo.shown.outsideDisplay, empty.shown.outsideDisplay);
    printRow("shown: replies inside the display callback", demo.shown.insideDisplay, empty.shown.insideDisplay);
    printRow("shown: wake-ups", demo.shown.wakeUps, empty.shown.wakeUps);
    printRow("shown: CPU time, % of one core", demo.shown.cpuPercent, empty.shown.cpuPercent);
    printRow("hidden: replies outside the display callback", demo.hidden.outsideDisplay, empty.hidden.outsideDisplay);
    printRow("hidden: replies inside the display callback", demo.hidden.insideDisplay, empty.hidden.insideDisplay);
    printRow("hidden: wake-ups", demo.hidden.wakeUps, empty.hidden.wakeUps);
    printRow("hidden: CPU time, % of one core", demo.hidden.cpuPercent, empty.hidden.cpuPercent);
    if (demo.shown.wakeUps > 0) {
        std::printf("  pyrelux's wake-ups hidden against shown: ratio %.5f\n", demo.hidden.wakeUps / demo.shown.wakeUps);
    }
    const bool met = demo.hidden.outsideDisplay == 0 && demo.hidden.insideDisplay == 0 &&
                     demo.hidden.wakeUps <= kMostHiddenWakeUpsPerSecond && demo.shown.outsideDisplay == 0;
    std::printf("  aim: hidden no reply and at most %.0f wake-up a second, shown no reply outside the display "
                "callback -> %s\n",
                kMostHiddenWakeUpsPerSecond, met ? "met" : "NOT met");
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--hidden-seconds") {
            options.hiddenSeconds = std::atof(argv[i + 1]);
        } else if (name == "--shown-seconds") {
            options.shownSeconds = std::atof(argv[i + 1]);
        } else if (name == "--program") {
            options.program = argv[i + 1];
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && options.hiddenSeconds > 0 && options.shownSeconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--hidden-seconds S] [--shown-seconds S] [--program PATH]\n", argv[0]);
        return 2;
    }
    e2e::XvfbServer server;
    const std::string display = server.start() ? server.displayName() : "";
    Display* connection = display.empty() ? nullptr : XOpenDisplay(display.c_str());
    if (!connection) {
        std::fprintf(stderr, "pyrelux_bench_x_quiet: no Xvfb\n");
        return 1;
    }
    const Measured demo = measure({"pyrelux", options.program, "Pyrelux"}, options, display, connection);
    const Measured empty = measure({"the empty frame", PYRELUX_EMPTY_FRAME, "Empty frame"}, options, display, connection);
    XCloseDisplay(connection);
    if (!demo.ok || !empty.ok) return 1;
    print(demo, empty, options);
    return 0;
}
