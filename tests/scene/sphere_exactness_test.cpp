// drawSphere's GL calls compared bit for bit with the sphere's formula worked
// out afresh for every vertex (tests/support/sphere_reference.h): kinds,
// order and every double handed to GL, for tessellations within, at and
// beyond the columns one call keeps in its table. The calls are recorded on
// their way to Mesa, which still draws them.
#include <GL/gl.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/sphere.h"
#include "tests/support/gl_call_recorder.h"
#include "tests/support/gl_window.h"
#include "tests/support/sphere_reference.h"

namespace {

using testgl::GlCall;
using testgl::GlEntry;

using reference::SphereArgs;

std::vector<GlCall> recordSphere(const SphereArgs& a) {
    return testgl::recordGlCalls(
        [&] { drawSphere(a.radius, a.slices, a.stacks, a.texScaleS, a.texScaleT, a.texOffsetS, a.texOffsetT); });
}

// The reference's strips as the calls that send them: per strip a glBegin,
// per vertex its normal, texture coordinate and position, then a glEnd.
std::vector<GlCall> expectedCalls(const SphereArgs& a) {
    std::vector<GlCall> calls;
    for (const std::vector<reference::SphereVertex>& strip : reference::sphereStrips(a)) {
        calls.push_back({GlEntry::Begin, GL_TRIANGLE_STRIP, {0, 0, 0}});
        for (const reference::SphereVertex& v : strip) {
            calls.push_back({GlEntry::Normal, 0, {v.normal[0], v.normal[1], v.normal[2]}});
            calls.push_back({GlEntry::TexCoord, 0, {v.tex[0], v.tex[1], 0}});
            calls.push_back({GlEntry::Vertex, 0, {v.position[0], v.position[1], v.position[2]}});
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
    // drawSphere keeps a table of up to 64 columns; the cases reach from the
    // least tessellation far past any table a stack would hold.
    const SphereArgs cases[] = {
        {0.07, 40, 40, 1, 1, 0, 0},             // the planet at the default tessellation
        {0.015, 40, 40, 1, 1, 0, 0},            // the moon
        {0.07 * 1.05f, 3, 3, 1, 1, 0, 0},       // the least tessellation, a grown size
        {0.3, 17, 29, 2.5, 0.75, 0.125, -0.3},  // odd counts, texture scaled and moved
        {2.0, 29, 17, -1.0, 3.0, 0.9, 0.01},    // reversed s
        {1.0, 1, 2, 0.37, 1.1, -0.6, 0.2},      // one column, one band
        {0.5, 7, 150, 1.3, 0.9, 0.05, 0.5},     // many rows
        {0.07, 64, 40, 1, 1, 0, 0},             // a full table
        {0.07, 65, 65, 1, 1, 0, 0},             // one column more
        {0.9, 199, 11, 0.7, 1.9, 0.3, -0.4},    // three tables' worth
        {0.4, 1000, 3, -0.2, 1.4, 0.6, 0.1},    // far beyond any table
    };
    for (const SphereArgs& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slices << " x " << c.stacks << ", radius " << c.radius
                                        << ", s " << c.texScaleS << " + " << c.texOffsetS << ", t "
                                        << c.texScaleT << " + " << c.texOffsetT);
        const std::vector<GlCall> got = recordSphere(c);
        EXPECT_EQ(firstDifference(got, expectedCalls(c)), "");
    }
    // The calls reached Mesa as a valid stream.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
