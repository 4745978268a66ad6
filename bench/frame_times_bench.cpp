// pyrelux_bench_frame_times: the time of every frame that a user sees, as
// the real program presents them under GLUT's own main loop on a virtual X
// server, against an empty full-screen GLUT frame (clear and swap) timed
// the same way in the same run. Each swap is timed from outside the
// programs' code, by libpyrelux_swap_timer.so loaded with LD_PRELOAD. It
// reports median, 95th and 99th percentile and maximum in two windows of
// each run: the opening (from the end of the fade-in to 12 s, the demo's
// most expensive seconds) and the steady state after it; their ratios to
// the empty frame, and every hitch (a frame above three times the 99th
// percentile), at Mesa's default rasterizer threads and at
// LP_NUM_THREADS=2.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/frame_time_stats.h"
#include "child_command.h"
#include "xvfb_server.h"

namespace {

constexpr int kDefaultSteadySeconds = 10;
constexpr int kDefaultRounds = 2;
// The fade-in takes the first two seconds of the program's clock; the
// title, the first message and the opening glide end by 12 s.
constexpr double kFadeInSeconds = 2.0;
constexpr double kOpeningEndSeconds = 12.0;
// The first swap comes a moment after the start; a run lasts this much
// longer than its last window so that the window is whole.
constexpr double kFirstSwapSlackSeconds = 2.0;
constexpr double kHitchOverP99 = 3.0;
constexpr double kStopGraceSeconds = 3.0;

struct Options {
    int steadySeconds = kDefaultSteadySeconds;
    int rounds = kDefaultRounds;
    std::string program = PYRELUX_PROGRAM_PATH;
    std::string imageDir = PYRELUX_IMAGE_DIR;
};

// A stretch of each run, in seconds after its first swap.
struct Window {
    const char* name;
    double fromSeconds;
    double toSeconds;
};

std::vector<Window> windowsOf(const Options& options) {
    return {{"opening", kFadeInSeconds, kOpeningEndSeconds},
            {"steady", kOpeningEndSeconds, kOpeningEndSeconds + options.steadySeconds}};
}

struct Kind {
    const char* name;
    std::string program;
};

struct Threads {
    const char* name;
    const char* lpNumThreads;  // nullptr: Mesa's default, one per core
};

struct Hitch {
    int run = 0;
    FrameTime frame;
};

// Samples of one kind of frame in one window, pooled over the rounds.
struct Samples {
    std::vector<FrameTime> frames;
    std::vector<std::vector<FrameTime>> runs;
};

std::vector<int64_t> readSwaps(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int64_t> swaps;
    int64_t ns = 0;
    while (in.read(reinterpret_cast<char*>(&ns), sizeof ns)) swaps.push_back(ns);
    return swaps;
}

e2e::Command timedCommand(const std::string& program, const std::string& display, const Threads& threads,
                          const std::string& log, const Options& options) {
    e2e::Command command;
    command.argv = {program};
    command.folder = options.imageDir;
    command.env = {"DISPLAY=" + display, "LIBGL_ALWAYS_SOFTWARE=1", std::string("LD_PRELOAD=") + PYRELUX_SWAP_TIMER,
                   "PYRELUX_SWAP_LOG=" + log};
    if (threads.lpNumThreads) {
        command.env.push_back(std::string("LP_NUM_THREADS=") + threads.lpNumThreads);
    } else {
        command.unsetEnv = {"LP_NUM_THREADS"};
    }
    return command;
}

// Runs the program past the end of the last window with the swap timer and
// returns the times of its swaps.
std::vector<int64_t> timeOneRun(const std::string& program, const std::string& display, const Threads& threads,
                                double runSeconds, const Options& options) {
    const std::string log = "/tmp/pyrelux-swaps-" + std::to_string(getpid()) + ".bin";
    const pid_t pid = e2e::startCommand(timedCommand(program, display, threads, log, options));
    if (pid < 0) return {};
    usleep(static_cast<useconds_t>(runSeconds * 1e6));
    e2e::terminateAndReap(pid, kStopGraceSeconds);
    std::vector<int64_t> swaps = readSwaps(log);
    std::remove(log.c_str());
    return swaps;
}

void printSummary(const char* name, const FrameSummary& s) {
    std::printf("  %-12s %6d frames  median %7.3f  p95 %7.3f  p99 %7.3f  max %8.3f ms\n", name, s.frames,
                s.medianMs, s.p95Ms, s.p99Ms, s.maxMs);
}

void printRatios(const FrameSummary& real, const FrameSummary& empty) {
    std::printf("  %-12s %13s  median %7.2f  p95 %7.2f  p99 %7.2f  max %8.2f\n", "ratio", "", real.medianMs / empty.medianMs,
                real.p95Ms / empty.p95Ms, real.p99Ms / empty.p99Ms, real.maxMs / empty.maxMs);
}

void printHitches(const char* name, const Samples& samples, const FrameSummary& summary) {
    const double limit = kHitchOverP99 * summary.p99Ms;
    std::vector<Hitch> hitches;
    for (size_t run = 0; run < samples.runs.size(); ++run)
        for (const FrameTime& f : samples.runs[run])
            if (f.ms > limit) hitches.push_back({static_cast<int>(run) + 1, f});
    std::printf("  %-12s %zu hitches above %.3f ms (3 x p99)%s\n", name, hitches.size(), limit,
                hitches.empty() ? "" : ":");
    for (const Hitch& h : hitches)
        std::printf("    run %d, %.3f s after its first frame: %.3f ms\n", h.run, h.frame.atSeconds, h.frame.ms);
}

void printWindow(const Window& window, const std::vector<Kind>& kinds, const std::vector<Samples>& samples) {
    std::printf(" %s, frames ending %.0f-%.0f s after the first:\n", window.name, window.fromSeconds,
                window.toSeconds);
    std::vector<FrameSummary> summaries;
    for (size_t k = 0; k < kinds.size(); ++k) {
        summaries.push_back(summarize(samples[k].frames));
        printSummary(kinds[k].name, summaries.back());
    }
    printRatios(summaries[0], summaries[1]);
    for (size_t k = 0; k < kinds.size(); ++k) printHitches(kinds[k].name, samples[k], summaries[k]);
}

bool measure(const Threads& threads, const std::vector<Kind>& kinds, const std::string& display,
             const Options& options) {
    const std::vector<Window> windows = windowsOf(options);
    const double runSeconds = windows.back().toSeconds + kFirstSwapSlackSeconds;
    // samples[window][kind]
    std::vector<std::vector<Samples>> samples(windows.size(), std::vector<Samples>(kinds.size()));
    for (int round = 0; round < options.rounds; ++round) {
        // Every other round in the reverse order, so that a drift of the
        // machine's load hits both kinds alike.
        for (size_t k = 0; k < kinds.size(); ++k) {
            const size_t kind = round % 2 == 0 ? k : kinds.size() - 1 - k;
            const std::vector<int64_t> swaps = timeOneRun(kinds[kind].program, display, threads, runSeconds, options);
            for (size_t w = 0; w < windows.size(); ++w) {
                std::vector<FrameTime> frames = frameTimes(swaps, windows[w].fromSeconds, windows[w].toSeconds);
                if (frames.empty()) {
                    std::fprintf(stderr, "pyrelux_bench_frame_times: %s presented no frame in its %s window\n",
                                 kinds[kind].name, windows[w].name);
                    return false;
                }
                Samples& into = samples[w][kind];
                into.frames.insert(into.frames.end(), frames.begin(), frames.end());
                into.runs.push_back(frames);
            }
        }
    }
    std::printf("%s:\n", threads.name);
    for (size_t w = 0; w < windows.size(); ++w) printWindow(windows[w], kinds, samples[w]);
    return true;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--steady-seconds") {
            options.steadySeconds = std::atoi(value);
        } else if (name == "--rounds") {
            options.rounds = std::atoi(value);
        } else if (name == "--program") {
            options.program = value;
        } else if (name == "--dir") {
            options.imageDir = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && options.steadySeconds > 0 && options.rounds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: pyrelux_bench_frame_times [--steady-seconds N (> 0)] [--rounds N] "
                             "[--program PATH] [--dir FOLDER]\n");
        return 2;
    }
    e2e::XvfbServer server;
    if (!server.start()) {
        std::fprintf(stderr, "pyrelux_bench_frame_times: Xvfb did not start\n");
        return 1;
    }
    const std::string& display = server.displayName();
    const std::vector<Kind> kinds = {{"pyrelux", options.program}, {"empty frame", PYRELUX_EMPTY_FRAME}};
    const std::vector<Threads> settings = {{"Mesa's default threads", nullptr}, {"LP_NUM_THREADS=2", "2"}};
    const std::vector<Window> windows = windowsOf(options);
    std::printf("frame times: each program %.0f s at a time, %d rounds, on Xvfb %s (%s); the opening (frames "
                "ending %.0f-%.0f s after the first) and the steady state (%.0f-%.0f s)\n",
                windows.back().toSeconds + kFirstSwapSlackSeconds, options.rounds, display.c_str(),
                e2e::XvfbServer::kDefaultScreen, windows[0].fromSeconds, windows[0].toSeconds,
                windows[1].fromSeconds, windows[1].toSeconds);
    bool ok = true;
    for (const Threads& threads : settings) ok = measure(threads, kinds, display, options) && ok;
    return ok ? 0 : 1;
}
