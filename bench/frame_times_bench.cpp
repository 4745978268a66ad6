// pyrelux_bench_frame_times: the time of every frame that a user sees, as
// the real program presents them under GLUT's own main loop on a virtual X
// server, against an empty full-screen GLUT frame (clear and swap) timed
// the same way in the same run. Each swap is timed from outside the
// programs' code, by libpyrelux_swap_timer.so loaded with LD_PRELOAD. It
// reports median, 95th and 99th percentile and maximum after the fade-in,
// their ratios to the empty frame, and every hitch (a frame above three
// times the 99th percentile), at Mesa's default rasterizer threads and at
// LP_NUM_THREADS=2.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/frame_time_stats.h"

namespace {

constexpr int kDefaultSeconds = 12;
constexpr int kDefaultRounds = 2;
// The fade-in takes the first two seconds of the program's clock.
constexpr double kFadeInSeconds = 2.0;
constexpr double kHitchOverP99 = 3.0;
constexpr int kDisplayReportTimeoutMs = 15000;
constexpr double kStopGraceSeconds = 3.0;
constexpr int kReapPollUs = 20000;
constexpr const char* kScreen = "1024x768x24";

struct Options {
    int seconds = kDefaultSeconds;
    int rounds = kDefaultRounds;
    std::string program = PYRELUX_PROGRAM_PATH;
    std::string imageDir = PYRELUX_IMAGE_DIR;
};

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

// Samples of one kind of frame, pooled over the rounds.
struct Samples {
    std::vector<FrameTime> frames;
    std::vector<std::vector<FrameTime>> runs;
};

void waitOrKill(pid_t pid) {
    kill(pid, SIGTERM);
    for (double waited = 0; waited < kStopGraceSeconds; waited += kReapPollUs / 1e6) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(kReapPollUs);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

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

std::vector<int64_t> readSwaps(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int64_t> swaps;
    int64_t ns = 0;
    while (in.read(reinterpret_cast<char*>(&ns), sizeof ns)) swaps.push_back(ns);
    return swaps;
}

// Runs the program for the given seconds with the swap timer and returns
// the times of its swaps.
std::vector<int64_t> timeOneRun(const std::string& program, const std::string& display, const Threads& threads,
                                const Options& options) {
    const std::string log = "/tmp/pyrelux-swaps-" + std::to_string(getpid()) + ".bin";
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (chdir(options.imageDir.c_str()) != 0) _exit(126);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDOUT_FILENO);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("LD_PRELOAD", PYRELUX_SWAP_TIMER, 1);
        setenv("PYRELUX_SWAP_LOG", log.c_str(), 1);
        if (threads.lpNumThreads) {
            setenv("LP_NUM_THREADS", threads.lpNumThreads, 1);
        } else {
            unsetenv("LP_NUM_THREADS");
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    sleep(static_cast<unsigned>(options.seconds));
    waitOrKill(pid);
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

bool measure(const Threads& threads, const std::vector<Kind>& kinds, const std::string& display,
             const Options& options) {
    std::vector<Samples> samples(kinds.size());
    for (int round = 0; round < options.rounds; ++round) {
        // Every other round in the reverse order, so that a drift of the
        // machine's load hits both kinds alike.
        for (size_t k = 0; k < kinds.size(); ++k) {
            const size_t kind = round % 2 == 0 ? k : kinds.size() - 1 - k;
            const std::vector<int64_t> swaps = timeOneRun(kinds[kind].program, display, threads, options);
            std::vector<FrameTime> frames = frameTimes(swaps, kFadeInSeconds);
            if (frames.empty()) {
                std::fprintf(stderr, "pyrelux_bench_frame_times: %s presented no frame past the fade-in\n",
                             kinds[kind].name);
                return false;
            }
            samples[kind].frames.insert(samples[kind].frames.end(), frames.begin(), frames.end());
            samples[kind].runs.push_back(frames);
        }
    }
    std::printf("%s:\n", threads.name);
    std::vector<FrameSummary> summaries;
    for (size_t k = 0; k < kinds.size(); ++k) {
        summaries.push_back(summarize(samples[k].frames));
        printSummary(kinds[k].name, summaries.back());
    }
    printRatios(summaries[0], summaries[1]);
    for (size_t k = 0; k < kinds.size(); ++k) printHitches(kinds[k].name, samples[k], summaries[k]);
    return true;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--seconds") {
            options.seconds = std::atoi(value);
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
    return argc % 2 == 1 && options.seconds > kFadeInSeconds && options.rounds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: pyrelux_bench_frame_times [--seconds N (> 2)] [--rounds N] [--program PATH] "
                             "[--dir FOLDER]\n");
        return 2;
    }
    pid_t server = -1;
    const std::string display = startServer(server);
    if (display.empty()) {
        std::fprintf(stderr, "pyrelux_bench_frame_times: Xvfb did not start\n");
        return 1;
    }
    const std::vector<Kind> kinds = {{"pyrelux", options.program}, {"empty frame", PYRELUX_EMPTY_FRAME}};
    const std::vector<Threads> settings = {{"Mesa's default threads", nullptr}, {"LP_NUM_THREADS=2", "2"}};
    std::printf("frame times: each program %d s at a time, %d rounds, on Xvfb %s (%s), frames past the first "
                "%.0f s\n",
                options.seconds, options.rounds, display.c_str(), kScreen, kFadeInSeconds);
    bool ok = true;
    for (const Threads& threads : settings) ok = measure(threads, kinds, display, options) && ok;
    waitOrKill(server);
    return ok ? 0 : 1;
}
