// pyrelux_bench_allocations: heap allocations made by renderFrame in
// steady frames (and, apart, by the buffer swap), counted after warm-up
// frames in a 1024 x 768 window.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// With the title on the screen (until 10 s; the first message until 3 s),
// and in the steady state after them.
constexpr Phase kPhases[] = {{"title on screen", 400}, {"steady", 12000}};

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

// The counter must see an allocation made here, and put it down to the
// program also when it is made through the C library on the program's behalf.
// Held in a volatile so that the compiler cannot drop the new and delete pair.
int* volatile g_checkAllocation = nullptr;

bool counterSeesProgramAllocations() {
    startCountingAllocations();
    g_checkAllocation = new int(1);
    char* throughLibrary = strdup("pyrelux");
    const AllocationCounts seen = stopCountingAllocations();
    delete g_checkAllocation;
    free(throughLibrary);
    return seen.fromProgram == 2 && seen.fromLibraries == 0;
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
    if (!counterSeesProgramAllocations()) {
        std::fprintf(stderr, "pyrelux_bench_allocations: the counter missed a known allocation\n");
        return 1;
    }
    std::printf("counter check: two allocations made here were both put down to the program\n");
    std::printf("heap allocations (malloc, calloc, realloc, operator new), %dx%d window, %u ms "
                "steps\n",
                kWidth, kHeight, demorun::kDefaultStepMs);
    uint32_t clockMs = demorun::kStartMs;
    for (const Phase& phase : kPhases) countPhase(clockMs, phase);
    return 0;
}
