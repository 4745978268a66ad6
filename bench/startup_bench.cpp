// pyrelux_bench_startup: time from starting the program (fork and exec)
// until its first picture is on the screen, seen from outside over X: the
// bench watches the root window for the program's window to be mapped,
// then reads the window's pixels back until they are no longer all black.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "child_command.h"

namespace {

constexpr int kDefaultRuns = 10;
constexpr double kGiveUpSeconds = 10.0;   // per run
constexpr useconds_t kPollPauseUs = 1000; // between two pixel reads
// showsPicture reads the smaller of the window's size and this cap: a 1024x768 window is read as
// 512x384, a quarter of its pixels, while a 300x200 one is read whole. This keeps each poll short.
constexpr int kLargestReadWidth = 512;    // the title stands in the top-left part
constexpr int kLargestReadHeight = 384;
// Drops the top byte of a pixel value, which may hold alpha or padding, so that an opaque black
// 0xff000000 still counts as black.
constexpr uint32_t kRgbMask = 0x00ffffff;
constexpr double kMsPerSecond = 1000.0;
constexpr double kAimMs = 150.0;
const char* const kImageFiles[] = {PYRELUX_IMAGE_FILES};

struct Options {
    int runs = kDefaultRuns;
    std::string program = PYRELUX_PROGRAM_PATH;
    std::string imageDir = PYRELUX_IMAGE_DIR;
};

// The times count only when ok is true: a run that maps its window but shows no picture leaves
// mappedMs filled in and firstPictureMs at 0.
struct RunTimes {
    bool ok = false;
    double mappedMs = 0.0;        // window mapped on the screen
    double firstPictureMs = 0.0;  // first pixels that are not black
    int width = 0;                // the window's size at that moment
    int height = 0;
};

// A window may vanish between two requests; such errors are expected.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Stops at the first lit pixel, so only a wholly black image costs the full scan, at most 512 x
// 384 = 196608 pixels.
bool anyNonBlack(XImage* image) {
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if ((XGetPixel(image, x, y) & kRgbMask) != 0) return true;
        }
    }
    return false;
}

// Stores the window's size on each poll, even when the answer is false, so after a success it is
// the size the picture was seen at.
bool showsPicture(Display* display, Window window, RunTimes& times) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    times.width = attributes.width;
    times.height = attributes.height;
    // XGetImage on a window that is not viewable is an X error (BadMatch), so the read waits for
    // this state.
    if (attributes.map_state != IsViewable) return false;
    const int width = std::min(attributes.width, kLargestReadWidth);
    const int height = std::min(attributes.height, kLargestReadHeight);
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const bool found = anyNonBlack(image);
    XDestroyImage(image);
    return found;
}

pid_t startProgram(const Options& options) {
    e2e::Command command;
    command.argv = {options.program};
    command.folder = options.imageDir;
    return e2e::startCommand(command);
}

// Waits for the child's window to be mapped and to show a picture.
RunTimes watchRun(Display* display, Window root, pid_t child, double start) {
    RunTimes times;
    Window window = 0;
    while (monotonicSeconds() - start < kGiveUpSeconds) {
        // Drains what has arrived without blocking, so that the time limit and the child's end are
        // still checked when no event comes.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // The root reports the mapping of any of its direct children; the first one in a run
            // is taken as the program's window and later ones are ignored.
            if (event.type == MapNotify && event.xmap.event == root && window == 0) {
                window = event.xmap.window;
                times.mappedMs = (monotonicSeconds() - start) * kMsPerSecond;
            }
        }
        if (window != 0 && showsPicture(display, window, times)) {
            // Read after the pixels came back, so the figure includes the read that found the
            // picture.
            times.firstPictureMs = (monotonicSeconds() - start) * kMsPerSecond;
            times.ok = true;
            return times;
        }
        int status = 0;
        // With WNOHANG the call gives 0 while the child still runs. A child that has ended leaves
        // ok false, without waiting out the limit.
        if (waitpid(child, &status, WNOHANG) == child) return times;  // ended early
        usleep(kPollPauseUs);
    }
    return times;
}

void stopProgram(Display* display, pid_t child) {
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    // Let the server take the window down before the next run watches.
    XSync(display, False);
    // Events left over from this run are thrown away, since a late MapNotify would be taken for
    // the next run's window.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

// Sorts its own copy, so the caller's run order stays. The list must not be empty. For 180, 120,
// 150, 130 the middle index is 2 and the result (130 + 150) / 2 = 140.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Options come in name and value pairs, so a valid argc is odd: a lone "--runs" gives argc 2,
// skips the loop and fails the last test. Text that is no number becomes 0 in atoi and is refused.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            options.runs = std::atoi(argv[i + 1]);
            if (options.runs <= 0) return false;
        } else if (std::strcmp(argv[i], "--program") == 0) {
            options.program = argv[i + 1];
        } else if (std::strcmp(argv[i], "--dir") == 0) {
            options.imageDir = argv[i + 1];
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

void warnAboutMissingImages(const Options& options) {
    for (const char* name : kImageFiles) {
        const std::string path = options.imageDir + "/" + name;
        if (access(path.c_str(), R_OK) != 0) {
            std::printf("warning: %s is missing; the start-up measured is one without it\n",
                        path.c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: pyrelux_bench_startup [--runs N] [--program PATH] "
                             "[--dir IMAGE_FOLDER]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "pyrelux_bench_startup: no X display (run it under bash tools/with_display.sh)\n");
        return 1;
    }
    // Xlib's default handler would end the bench on the first such error.
    XSetErrorHandler(ignoreXError);
    const Window root = DefaultRootWindow(display);
    // Must be in force before the first child starts, or its MapNotify could be missed.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    warnAboutMissingImages(options);

    std::printf("start-up of %s in %s, %d runs\n", options.program.c_str(),
                options.imageDir.c_str(), options.runs);
    std::vector<double> mapped;
    std::vector<double> firstPicture;
    for (int run = 0; run < options.runs; ++run) {
        // Taken before the start, so that fork and exec are part of both times.
        const double start = monotonicSeconds();
        const pid_t child = startProgram(options);
        const RunTimes times = watchRun(display, root, child, start);
        stopProgram(display, child);
        // A failed run adds to neither list, so both medians cover the same successful runs.
        if (!times.ok) {
            std::printf("run %d: no picture within %.0f s\n", run + 1, kGiveUpSeconds);
            continue;
        }
        std::printf("run %2d: window mapped %7.1f ms, first picture %7.1f ms (window %dx%d)\n",
                    run + 1, times.mappedMs, times.firstPictureMs, times.width, times.height);
        mapped.push_back(times.mappedMs);
        firstPicture.push_back(times.firstPictureMs);
    }
    // median and min_element below need at least one value.
    if (firstPicture.empty()) return 1;
    // The aim is judged on the median first picture alone, and missing it still exits with 0.
    const double typical = median(firstPicture);
    std::printf("median: window mapped %.1f ms, first picture %.1f ms (fastest %.1f ms)   %s "
                "(aim < %.0f ms)\n",
                median(mapped), typical, *std::min_element(firstPicture.begin(), firstPicture.end()),
                typical < kAimMs ? "met" : "missed", kAimMs);
    XCloseDisplay(display);
    return 0;
}
