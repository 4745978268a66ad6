// drawSphere's GL calls compared bit for bit with the sphere's formula worked
// out afresh for every vertex: kinds, order and every double handed to GL,
// for tessellations within, at and beyond the columns one call keeps in its
// table. The calls are recorded on their way to Mesa, which still draws them.
#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/sphere.h"
#include "tests/support/gl_call_recorder.h"
#include "tests/support/gl_window.h"

namespace {

using testgl::GlCall;
using testgl::GlEntry;

struct SphereCase {
    double radius;
    int slices, stacks;
    double texScaleS, texScaleT, texOffsetS, texOffsetT;
};

std::vector<GlCall> recordSphere(const SphereCase& c) {
    return testgl::recordGlCalls(
        [&] { drawSphere(c.radius, c.slices, c.stacks, c.texScaleS, c.texScaleT, c.texOffsetS, c.texOffsetT); });
}

// Read back through a volatile, so that sin and cos below run in the library
// at run time: a value the compiler folds from a constant can differ from the
// library's in the last bit.
double atRunTime(double x) {
    volatile double v = x;
    return v;
}

// The vertex of row r at position column k and texture column n, from the
// formula alone: direction (sin phi sin theta, cos phi, sin phi cos theta)
// with the ten-digit 2 pi and pi, s by column counter over slices, t by row
// over stacks.
void appendVertex(std::vector<GlCall>& calls, const SphereCase& c, int r, int k, int n) {
    const double latitudeStep = atRunTime(3.141592654) / (c.stacks - 1);
    const double longitudeStep = atRunTime(6.283185307) / c.slices;
    const double phi = atRunTime(r * latitudeStep);
    const double theta = atRunTime(k * longitudeStep);
    const double nx = std::sin(phi) * std::sin(theta);
    const double ny = std::cos(phi);
    const double nz = std::sin(phi) * std::cos(theta);
    calls.push_back({GlEntry::Normal, 0, {nx, ny, nz}});
    calls.push_back({GlEntry::TexCoord,
                     0,
                     {n * c.texScaleS / c.slices + c.texOffsetS, r * c.texScaleT / c.stacks + c.texOffsetT, 0}});
    calls.push_back({GlEntry::Vertex, 0, {c.radius * nx, c.radius * ny, c.radius * nz}});
}

// One strip per band, columns from slices - 1 down to the closing n = -1 on
// column slices - 1, each pair lower row first.
std::vector<GlCall> expectedSphere(const SphereCase& c) {
    std::vector<GlCall> calls;
    for (int i = 0; i + 1 < c.stacks; ++i) {
        calls.push_back({GlEntry::Begin, GL_TRIANGLE_STRIP, {0, 0, 0}});
        for (int n = c.slices - 1; n >= -1; --n) {
            const int k = n == -1 ? c.slices - 1 : n;
            appendVertex(calls, c, i + 1, k, n);
            appendVertex(calls, c, i, k, n);
        }
        calls.push_back({GlEntry::End, 0, {0, 0, 0}});
    }
    return calls;
}

uint64_t bitsOf(double x) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

const char* nameOf(GlEntry e) {
    switch (e) {
        case GlEntry::Begin: return "glBegin";
        case GlEntry::End: return "glEnd";
        case GlEntry::Normal: return "glNormal3d";
        case GlEntry::TexCoord: return "glTexCoord2d";
        case GlEntry::Vertex: return "glVertex3d";
    }
    return "?";
}

// The first call in which the two streams part, or "" if they agree in every
// entry, primitive and bit.
std::string firstDifference(const std::vector<GlCall>& got, const std::vector<GlCall>& want) {
    std::ostringstream out;
    out << std::hexfloat;
    for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
        const GlCall& g = got[i];
        const GlCall& w = want[i];
        if (g.entry != w.entry || g.mode != w.mode) {
            out << "call " << i << ": " << nameOf(g.entry) << " (mode " << g.mode << ") instead of "
                << nameOf(w.entry) << " (mode " << w.mode << ")";
            return out.str();
        }
        for (int v = 0; v < 3; ++v) {
            if (bitsOf(g.values[v]) == bitsOf(w.values[v])) continue;
            out << "call " << i << ", " << nameOf(g.entry) << " argument " << v << ": " << g.values[v]
                << " instead of " << w.values[v];
            return out.str();
        }
    }
    if (got.size() != want.size()) {
        out << got.size() << " calls instead of " << want.size();
    }
    return out.str();
}

class SphereExactnessTest : public testgl::GlTest {};

TEST_F(SphereExactnessTest, EveryCallCarriesTheValuesOfThePerVertexFormula) {
    const SphereCase cases[] = {
        {0.07, 40, 40, 1, 1, 0, 0},                   // the planet at the default tessellation
        {0.015, 40, 40, 1, 1, 0, 0},                  // the moon
        {0.07 * 1.05f, 3, 3, 1, 1, 0, 0},             // the least tessellation, a grown size
        {0.3, 17, 29, 2.5, 0.75, 0.125, -0.3},        // odd counts, texture scaled and moved
        {2.0, 29, 17, -1.0, 3.0, 0.9, 0.01},          // reversed s
        {1.0, 1, 2, 0.37, 1.1, -0.6, 0.2},            // one column, one band
        {0.5, 7, 150, 1.3, 0.9, 0.05, 0.5},           // many rows
        {0.07, kSphereTableColumns, 40, 1, 1, 0, 0},  // the table's bound
        {0.07, kSphereTableColumns + 1, kSphereTableColumns + 1, 1, 1, 0, 0},  // just beyond it
        {0.9, 3 * kSphereTableColumns + 7, 11, 0.7, 1.9, 0.3, -0.4},          // far beyond it
    };
    for (const SphereCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slices << " x " << c.stacks << ", radius " << c.radius
                                        << ", s " << c.texScaleS << " + " << c.texOffsetS << ", t "
                                        << c.texScaleT << " + " << c.texOffsetT);
        const std::vector<GlCall> got = recordSphere(c);
        EXPECT_EQ(firstDifference(got, expectedSphere(c)), "");
    }
    // The calls reached Mesa as a valid stream.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
