// The sphere's formula worked out afresh for every vertex, in the order
// drawSphere sends its vertices: what the sphere tests compare drawSphere's
// calls with, and the call stream the sphere floor benchmark replays.
#pragma once
#include <cmath>
#include <vector>

namespace reference {

// drawSphere's arguments.
struct SphereArgs {
    double radius;
    int slices, stacks;
    double texScaleS, texScaleT, texOffsetS, texOffsetT;
};

struct SphereVertex {
    double normal[3];
    double tex[2];
    double position[3];
};

// One triangle strip per latitude band.
using SphereStrips = std::vector<std::vector<SphereVertex>>;

// Read back through a volatile, so that sin and cos below run in the library
// at run time: a value the compiler folds from a constant can differ from the
// library's in the last bit.
inline double atRunTime(double x) {
    volatile double v = x;
    return v;
}

// The vertex of row r at position column k and texture column n: direction
// (sin phi sin theta, cos phi, sin phi cos theta) with the ten-digit 2 pi and
// pi, s by texture column over slices, t by row over stacks.
inline SphereVertex sphereVertex(const SphereArgs& a, int r, int k, int n) {
    const double latitudeStep = atRunTime(3.141592654) / (a.stacks - 1);
    const double longitudeStep = atRunTime(6.283185307) / a.slices;
    const double phi = atRunTime(r * latitudeStep);
    const double theta = atRunTime(k * longitudeStep);
    const double nx = std::sin(phi) * std::sin(theta);
    const double ny = std::cos(phi);
    const double nz = std::sin(phi) * std::cos(theta);
    return SphereVertex{{nx, ny, nz},
                        {n * a.texScaleS / a.slices + a.texOffsetS, r * a.texScaleT / a.stacks + a.texOffsetT},
                        {a.radius * nx, a.radius * ny, a.radius * nz}};
}

// Band i joins rows i and i + 1. Its strip walks the texture columns from
// slices - 1 down to -1, which closes the ring on position column slices - 1
// while s runs on; each pair is lower row first.
// No column makes no ring, and fewer than two rows no band.
inline SphereStrips sphereStrips(const SphereArgs& a) {
    SphereStrips strips;
    if (a.slices < 1) return strips;
    for (int i = 0; i + 1 < a.stacks; ++i) {
        std::vector<SphereVertex> strip;
        for (int n = a.slices - 1; n >= -1; --n) {
            const int k = n == -1 ? a.slices - 1 : n;
            strip.push_back(sphereVertex(a, i + 1, k, n));
            strip.push_back(sphereVertex(a, i, k, n));
        }
        strips.push_back(strip);
    }
    return strips;
}

}  // namespace reference
