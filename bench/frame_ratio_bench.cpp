// pyrelux_bench_frame: the real frame (renderFrame plus the swap) against
// an empty frame (clear plus the swap) in one window and one run, in
// interleaved blocks so that the machine's noise hits both alike; once
// with the scene alone and once with the help screen shown.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/frame_clock.h"
#include "bench/frame_blocks.h"
#include "bench/paired_blocks.h"
#include "tools/screenshot/demo_run.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Measuring starts past the fade-in, the first message and the title (10 s).
constexpr uint32_t kDefaultStartMs = 12000;
constexpr int kDefaultBlocks = 30;
constexpr int kDefaultFramesPerBlock = 10;
constexpr double kMsPerSecond = 1000.0;
constexpr double kSceneAim = 2.0;  // the real frame at most this many empty frames
constexpr double kHelpAim = 3.0;

struct Options {
    uint32_t startMs = kDefaultStartMs;
    int blocks = kDefaultBlocks;
    int framesPerBlock = kDefaultFramesPerBlock;
};

struct Comparison {
    double realMs = 0.0;   // mean real frame
    double emptyMs = 0.0;  // mean empty frame
    double medianBlockRatio = 0.0;
};

// Times real and empty frames in paired blocks and turns the summed seconds into mean milliseconds
// per frame. Only the real frames advance clockMs, so a later call goes on from the moment in the
// demo where this one ended.
Comparison compare(uint32_t& clockMs, const Options& options) {
    const int frames = options.framesPerBlock;
    const PairedTimes times = timePairedBlocks(
        options.blocks, [&] { return timeRealFrames(clockMs, frames); }, [&] { return timeEmptyFrames(frames); });
    // With the defaults each kind has 30 x 10 = 300 frames, so 0.6 s in total becomes 0.6 x 1000 /
    // 300 = 2 ms a frame. The cast comes before the product so that it is computed in double and
    // cannot overflow int.
    const double toMeanMs = kMsPerSecond / (static_cast<double>(options.blocks) * frames);
    Comparison result;
    result.realMs = times.firstSeconds * toMeanMs;
    result.emptyMs = times.secondSeconds * toMeanMs;
    result.medianBlockRatio = times.medianBlockRatio;
    return result;
}

void printComparison(const char* name, const Comparison& c, double aim) {
    // The verdict rests on the ratio of the overall means; the block median is printed beside it
    // but does not decide. A real frame of 5 ms against an empty one of 2 ms gives 2.50: missed
    // for the scene, met with help.
    const double ratio = c.realMs / c.emptyMs;
    std::printf("%-14s %9.3f ms %11.3f ms %8.2f %12.2f   %s (aim <= %.1f)\n", name, c.realMs,
                c.emptyMs, ratio, c.medianBlockRatio, ratio <= aim ? "met" : "missed", aim);
}

bool parsePositive(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    // Refuses text without digits, where end stays at text, trailing characters as in 12x, and
    // zero or less.
    return end != text && *end == '\0' && value > 0;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        long value = 0;
        if (!parsePositive(argv[i + 1], value)) return false;
        if (std::strcmp(argv[i], "--blocks") == 0) {
            options.blocks = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--frames") == 0) {
            options.framesPerBlock = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--start-ms") == 0) {
            options.startMs = static_cast<uint32_t>(value);
        } else {
            return false;
        }
    }
    // Name and value pairs after the program's name make argc odd. A name left without its value,
    // as in --blocks 5 --frames, makes it 4, which the loop does not notice and this test refuses.
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: pyrelux_bench_frame [--blocks N] [--frames N] [--start-ms MS]\n"
                             "  run in the folder that holds the demo's images\n");
        return 2;
    }
    demorun::openWindow(kWidth, kHeight);
    if (!demorun::startDemo(kWidth, kHeight)) {
        std::fprintf(stderr, "pyrelux_bench_frame: the window did not reach %dx%d\n", kWidth,
                     kHeight);
        return 1;
    }
    // Brings the demo to the start moment before anything is timed; both comparisons share this
    // clock.
    uint32_t clockMs =
        demorun::runFrames(demorun::kStartMs, options.startMs, demorun::kDefaultStepMs);

    std::printf("frame benchmark: %dx%d window, %d blocks of %d frames each kind, clock from "
                "%.3f s in %u ms steps\n",
                kWidth, kHeight, options.blocks, options.framesPerBlock, clockMs / kMsPerSecond,
                demorun::kDefaultStepMs);
    std::printf("%-14s %12s %14s %8s %12s\n", "case", "real frame", "empty frame", "ratio",
                "block median");
    g_helpShown = 0;
    const Comparison scene = compare(clockMs, options);
    printComparison("scene", scene, kSceneAim);
    g_helpShown = 1;
    const Comparison help = compare(clockMs, options);
    printComparison("scene + help", help, kHelpAim);
    return 0;
}
