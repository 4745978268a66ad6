// pyrelux_bench_sphere_floor: a frame's two spheres, planet and moon, drawn
// by drawSphere against their floor: the same GL calls in the same order,
// sent from arrays filled before any timing, so that the floor is the bare
// cost of the call stream and the difference is the program's own vertex math.
//
// Both run with no GL context current, as in pyrelux_bench_work: libglvnd
// then routes every GL entry to a function that does nothing, and none of
// Mesa's vertex work is timed. They take turns in blocks, every other block
// in the reverse order, so that the machine's noise hits both alike.
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/no_context.h"
#include "bench/paired_blocks.h"
#include "scene/sphere.h"
#include "tests/support/sphere_reference.h"
#include "tools/screenshot/demo_run.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kTessellation = 40;  // the default slices and stacks
constexpr double kPlanetRadius = 0.07;
constexpr double kMoonRadius = 0.015;
constexpr int kDefaultBlocks = 60;
constexpr int kDefaultFramesPerBlock = 50;
constexpr int kWarmUpFrames = 200;  // both kinds, before the first block
constexpr double kMicrosecondsPerSecond = 1e6;
constexpr double kAim = 1.3;  // drawSphere at most this many times its floor

// The call stream of one drawSphere call: bands of equal length, in order.
struct SphereStream {
    int bands = 0;
    int verticesPerBand = 0;
    std::vector<reference::SphereVertex> vertices;
};

// The sphere's vertices from the per-vertex formula, in the order drawSphere
// sends them, so that the floor hands GL the sphere's values too; with no
// context current the values do not change what a call costs.
SphereStream sphereStream(double radius) {
    const reference::SphereStrips strips =
        reference::sphereStrips({radius, kTessellation, kTessellation, 1.0, 1.0, 0.0, 0.0});
    SphereStream stream;
    stream.bands = static_cast<int>(strips.size());
    stream.verticesPerBand = static_cast<int>(strips.front().size());
    for (const std::vector<reference::SphereVertex>& strip : strips) {
        stream.vertices.insert(stream.vertices.end(), strip.begin(), strip.end());
    }
    return stream;
}

// The floor: one strip per band, normal, texture coordinate and position per vertex.
void sendStream(const SphereStream& stream) {
    const reference::SphereVertex* v = stream.vertices.data();
    for (int band = 0; band < stream.bands; ++band) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int j = 0; j < stream.verticesPerBand; ++j, ++v) {
            glNormal3d(v->normal[0], v->normal[1], v->normal[2]);
            glTexCoord2d(v->tex[0], v->tex[1]);
            glVertex3d(v->position[0], v->position[1], v->position[2]);
        }
        glEnd();
    }
}

void drawSpheres(int frames) {
    for (int f = 0; f < frames; ++f) {
        drawSphere(kPlanetRadius, kTessellation, kTessellation, 1.0, 1.0, 0.0, 0.0);
        drawSphere(kMoonRadius, kTessellation, kTessellation, 1.0, 1.0, 0.0, 0.0);
    }
}

void sendFloors(const SphereStream& planet, const SphereStream& moon, int frames) {
    for (int f = 0; f < frames; ++f) {
        sendStream(planet);
        sendStream(moon);
    }
}

struct Options {
    int blocks = kDefaultBlocks;
    int framesPerBlock = kDefaultFramesPerBlock;
};

struct Comparison {
    double spheresUs = 0.0;  // mean per frame, planet and moon by drawSphere
    double floorUs = 0.0;    // mean per frame, the same two call streams from arrays
    double medianBlockRatio = 0.0;
};

Comparison compare(const Options& options) {
    const SphereStream planet = sphereStream(kPlanetRadius);
    const SphereStream moon = sphereStream(kMoonRadius);
    NoContext noContext;
    drawSpheres(kWarmUpFrames);
    sendFloors(planet, moon, kWarmUpFrames);
    const int frames = options.framesPerBlock;
    const PairedTimes times = timePairedBlocks(
        options.blocks,
        [&] {
            const double start = monotonicSeconds();
            drawSpheres(frames);
            return monotonicSeconds() - start;
        },
        [&] {
            const double start = monotonicSeconds();
            sendFloors(planet, moon, frames);
            return monotonicSeconds() - start;
        });
    const double toMeanUs = kMicrosecondsPerSecond / (static_cast<double>(options.blocks) * frames);
    return Comparison{times.firstSeconds * toMeanUs, times.secondSeconds * toMeanUs, times.medianBlockRatio};
}

bool parsePositive(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed <= 0) return false;
    value = static_cast<int>(parsed);
    return true;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        int* target = std::strcmp(argv[i], "--blocks") == 0   ? &options.blocks
                      : std::strcmp(argv[i], "--frames") == 0 ? &options.framesPerBlock
                                                              : nullptr;
        if (target == nullptr || !parsePositive(argv[i + 1], *target)) return false;
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: pyrelux_bench_sphere_floor [--blocks N] [--frames N]\n");
        return 2;
    }
    // A window's context, made current and then let go, as the work benchmark has it.
    demorun::openWindow(kWidth, kHeight);
    const Comparison c = compare(options);
    std::printf("sphere floor: planet and moon at %d x %d, %d blocks of %d frames each kind, "
                "no GL context current\n",
                kTessellation, kTessellation, options.blocks, options.framesPerBlock);
    std::printf("drawSphere, both spheres:   %8.2f us a frame\n", c.spheresUs);
    std::printf("floor, the same call stream: %7.2f us a frame\n", c.floorUs);
    std::printf("ratio %.3f, block median %.3f: %s (aim <= %.1f)\n", c.spheresUs / c.floorUs,
                c.medianBlockRatio, c.medianBlockRatio <= kAim ? "met" : "missed", kAim);
    return 0;
}
