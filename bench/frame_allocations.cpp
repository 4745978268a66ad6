// pyrelux_bench_allocations: heap allocations made by renderFrame in
// steady frames (and, apart, by the buffer swap), counted after warm-up
// frames in a 1024 x 768 window.
#include <GL/freeglut.h>

#include <cstdio>

#include "bench/allocation_counter.h"
#include "tools/screenshot/demo_run.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kMsPerSecond = 1000.0;
constexpr int kCountedFrames = 600;

struct Phase {
    const char* name;
    uint32_t fromMs;  // warm-up frames run up to here first
};

// With the title and the first message on the screen, and in the steady
// state after them (the title ends at 10 s).
constexpr Phase kPhases[] = {{"title on screen", 1000}, {"steady", 12000}};

void add(AllocationCounts& total, const AllocationCounts& more) {
    total.fromProgram += more.fromProgram;
    total.fromLibraries += more.fromLibraries;
}

void countPhase(uint32_t& clockMs, const Phase& phase) {
    clockMs = demorun::runFrames(clockMs, phase.fromMs, demorun::kDefaultStepMs);
    AllocationCounts frames{0, 0};
    AllocationCounts swaps{0, 0};
    const uint32_t firstMs = clockMs;
    for (int i = 0; i < kCountedFrames; ++i) {
        startCountingAllocations();
        demorun::renderAt(clockMs);
        add(frames, stopCountingAllocations());
        startCountingAllocations();
        glutSwapBuffers();
        add(swaps, stopCountingAllocations());
        clockMs += demorun::kDefaultStepMs;
    }
    std::printf("%s: %d frames, clock %.3f s to %.3f s\n", phase.name, kCountedFrames,
                firstMs / kMsPerSecond, (clockMs - demorun::kDefaultStepMs) / kMsPerSecond);
    std::printf("  renderFrame, asked for by the program's own code: %ld   %s (aim 0)\n",
                frames.fromProgram, frames.fromProgram == 0 ? "met" : "missed");
    std::printf("  renderFrame, asked for by the GL driver and other libraries: %ld\n",
                frames.fromLibraries);
    std::printf("  glutSwapBuffers, all callers: %ld\n", swaps.fromProgram + swaps.fromLibraries);
}

}  // namespace

int main() {
    demorun::openWindow(kWidth, kHeight);
    if (!demorun::startDemo(kWidth, kHeight)) {
        std::fprintf(stderr, "pyrelux_bench_allocations: the window did not reach %dx%d\n",
                     kWidth, kHeight);
        return 1;
    }
    prepareAllocationCounting();
    std::printf("heap allocations (malloc, calloc, realloc, operator new), %dx%d window, %u ms "
                "steps\n",
                kWidth, kHeight, demorun::kDefaultStepMs);
    uint32_t clockMs = demorun::kStartMs;
    for (const Phase& phase : kPhases) countPhase(clockMs, phase);
    return 0;
}
