// pyrelux_bench_work: the program's own per-frame work apart from the GL
// driver, with Google Benchmark: the oscillator update, particle emission
// and motion for a steady cloud, and the sphere mesh's vertex math.
//
// The spheres are measured by calling drawSphere itself with no GL context
// current: libglvnd then routes every GL entry to a function that does
// nothing, so what is timed is the program's loops, sines and cosines plus
// the bare cost of calling the GL entries, and none of Mesa's vertex work.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "app/frame_clock.h"
#include "app/settings.h"
#include "osc/oscillators.h"
#include "particles/particle_system.h"
#include "bench/no_context.h"
#include "scene/sphere.h"
#include "tools/screenshot/demo_run.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Real frames before measuring: past the fade-in, with a full cloud.
constexpr uint32_t kWarmUpMs = 4000;
constexpr float kFrameStep = 0.016f;   // seconds per frame, as the driven run steps
constexpr int kFramesPerLap = 1000;    // particle frames before the cloud is put back
constexpr int kTessellation = 40;      // the default slices and stacks
constexpr double kPlanetRadius = 0.07;
constexpr double kMoonRadius = 0.015;

// The cloud as the real frames left it, and the time of their last frame.
ParticleSystem g_steadyCloud;
float g_steadyTime = 0.0f;

void BM_UpdateOscillators(benchmark::State& state) {
    for (auto _ : state) {
        updateOscillators(kOscillatorCount, kFrameStep, g_settings, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateOscillators);

// One frame of the cloud: emit then update, as drawScene calls them. Every
// lap starts again from the steady cloud, so the times stay small floats.
void BM_ParticleEmitAndUpdate(benchmark::State& state) {
    ParticleSystem cloud = g_steadyCloud;
    int frame = 0;
    for (auto _ : state) {
        if (frame == kFramesPerLap) {
            state.PauseTiming();
            cloud = g_steadyCloud;
            frame = 0;
            state.ResumeTiming();
        }
        ++frame;
        const float now = g_steadyTime + frame * kFrameStep;
        cloud.emit(0, 0.0f, 0.0f, 0.0f, now, 1.0f);
        cloud.update(0, now, kFrameStep, 1.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleEmitAndUpdate);

void BM_SphereVertexMath(benchmark::State& state) {
    NoContext noContext;
    for (auto _ : state) {
        drawSphere(kPlanetRadius, kTessellation, kTessellation, 1.0, 1.0, 0.0, 0.0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SphereVertexMath);

// Both spheres of a frame, planet and moon.
void BM_PlanetAndMoonVertexMath(benchmark::State& state) {
    NoContext noContext;
    for (auto _ : state) {
        drawSphere(kPlanetRadius, kTessellation, kTessellation, 1.0, 1.0, 0.0, 0.0);
        drawSphere(kMoonRadius, kTessellation, kTessellation, 1.0, 1.0, 0.0, 0.0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlanetAndMoonVertexMath);

// The console report, then the per-frame sum of the three parts of a frame.
class FrameSumReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            microseconds_[run.benchmark_name()] =
                run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    void printFrameSum() const {
        const char* parts[] = {"BM_UpdateOscillators", "BM_ParticleEmitAndUpdate",
                               "BM_PlanetAndMoonVertexMath"};
        double total = 0.0;
        for (const char* part : parts) {
            const auto found = microseconds_.find(part);
            if (found == microseconds_.end()) return;  // filtered out: no sum
            total += found->second;
        }
        // The spheres' share is judged against their bare call stream by
        // pyrelux_bench_sphere_floor; this is the figure beside it.
        std::printf("\nper frame (oscillators + particles + planet and moon): %.2f us\n", total);
    }

private:
    std::map<std::string, double> microseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    // The program's own start-up and some real frames give the settings,
    // the oscillator bank and a steady particle cloud exactly as they run.
    demorun::openWindow(kWidth, kHeight);
    if (!demorun::startDemo(kWidth, kHeight)) {
        std::fprintf(stderr, "pyrelux_bench_work: the window did not reach %dx%d\n", kWidth,
                     kHeight);
        return 1;
    }
    demorun::runFrames(demorun::kStartMs, kWarmUpMs, demorun::kDefaultStepMs);
    g_steadyCloud = g_particles;
    g_steadyTime = g_seconds;

    FrameSumReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printFrameSum();
    benchmark::Shutdown();
    return 0;
}
