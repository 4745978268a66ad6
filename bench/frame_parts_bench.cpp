// pyrelux_bench_frame_parts: where the real frame's time goes. For each
// part of the picture the full frame is timed against the same frame with
// that part taken out, interleaved in blocks with empty frames as in
// pyrelux_bench_frame. Taking a part out changes a setting for the
// measurement only; the program itself is not changed.
#include <GL/freeglut.h>

#include <cstdio>

#include "app/frame_clock.h"
#include "app/settings.h"
#include "bench/bench_clock.h"
#include "bench/frame_blocks.h"
#include "particles/particle_system.h"
#include "tools/screenshot/demo_run.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr uint32_t kStartMs = 12000;  // past the fade-in, the message and the title
constexpr int kBlocks = 30;
constexpr int kFramesPerBlock = 10;
constexpr double kMsPerSecond = 1000.0;
constexpr int kDefaultTessellation = 40;
constexpr int kLeastTessellation = 3;
constexpr int kSizeQueries = 1000;
// The help screen's texts: a title and 28 lines, each drawn by one drawText.
constexpr int kHelpTexts = 29;
// drawText asks the window system for the window's width and its height.
constexpr int kQueriesPerText = 2;

void starfield(bool out) { g_settings.universeOn = out ? 0 : 1; }
void sphereMesh(bool out) {
    g_settings.tessellation = out ? kLeastTessellation : kDefaultTessellation;
}
void particleCloud(bool out) { g_particles.particleLimit = out ? 0 : kParticlePoolSize; }
void helpScreen(bool out) { g_helpShown = out ? 0 : 1; }

struct Part {
    const char* name;
    void (*takeOut)(bool out);
    bool withHelp;  // measured with the help screen shown
};

constexpr Part kParts[] = {
    {"starfield (universe off)", starfield, false},
    {"sphere mesh (tessellation 40 -> 3)", sphereMesh, false},
    {"particle cloud (no particles)", particleCloud, false},
    {"help screen (shown -> hidden)", helpScreen, true},
};

struct Means {
    double full = 0.0;
    double without = 0.0;
    double empty = 0.0;
};

// The three kinds of block take turns in a rotating order.
Means measure(uint32_t& clockMs, const Part& part) {
    Means total;
    for (int block = 0; block < kBlocks; ++block) {
        for (int turn = 0; turn < 3; ++turn) {
            const int kind = (block + turn) % 3;
            if (kind == 0) {
                part.takeOut(false);
                total.full += timeRealFrames(clockMs, kFramesPerBlock);
            } else if (kind == 1) {
                part.takeOut(true);
                total.without += timeRealFrames(clockMs, kFramesPerBlock);
                part.takeOut(false);
            } else {
                total.empty += timeEmptyFrames(kFramesPerBlock);
            }
        }
    }
    const double toMeanMs = kMsPerSecond / (static_cast<double>(kBlocks) * kFramesPerBlock);
    return Means{total.full * toMeanMs, total.without * toMeanMs, total.empty * toMeanMs};
}

// Microseconds per window-size query; with freeglut on X each is a round
// trip to the X server.
double sizeQueryMicroseconds() {
    const double start = monotonicSeconds();
    int sum = 0;
    for (int i = 0; i < kSizeQueries; ++i) sum += glutGet(GLUT_WINDOW_WIDTH);
    const double seconds = monotonicSeconds() - start;
    return sum > 0 ? seconds / kSizeQueries * 1e6 : 0.0;
}

}  // namespace

int main() {
    demorun::openWindow(kWidth, kHeight);
    if (!demorun::startDemo(kWidth, kHeight)) {
        std::fprintf(stderr, "pyrelux_bench_frame_parts: the window did not reach %dx%d\n",
                     kWidth, kHeight);
        return 1;
    }
    uint32_t clockMs = demorun::runFrames(demorun::kStartMs, kStartMs, demorun::kDefaultStepMs);
    std::printf("frame parts: %dx%d window, %d blocks of %d frames each kind, clock from %.3f s\n",
                kWidth, kHeight, kBlocks, kFramesPerBlock, clockMs / kMsPerSecond);
    std::printf("%-36s %10s %10s %10s %10s %8s\n", "part taken out", "full", "without", "empty",
                "saves", "share");
    for (const Part& part : kParts) {
        g_helpShown = part.withHelp ? 1 : 0;
        const Means m = measure(clockMs, part);
        const double saved = m.full - m.without;
        std::printf("%-36s %7.3f ms %7.3f ms %7.3f ms %7.3f ms %7.0f%%\n", part.name, m.full,
                    m.without, m.empty, saved, 100.0 * saved / (m.full - m.empty));
    }
    const double queryUs = sizeQueryMicroseconds();
    std::printf("window-size query (glutGet): %.1f us each; the help screen's %d texts ask %d "
                "times a frame: %.2f ms\n",
                queryUs, kHelpTexts, kHelpTexts * kQueriesPerText,
                queryUs * kHelpTexts * kQueriesPerText / kMsPerSecond);
    std::printf("share: the part's saving over (full - empty), the frame's cost beyond a bare "
                "clear and swap\n");
    return 0;
}
