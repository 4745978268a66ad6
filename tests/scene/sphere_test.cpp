// The sphere mesh: its strips, vertices, normals, texture coordinates and
// winding, captured from the GL calls drawSphere makes, and its visible side
// rendered with back-face culling.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/sphere.h"
#include "tests/support/gl_call_recorder.h"
#include "tests/support/gl_window.h"
#include "tests/support/sphere_reference.h"

namespace {

struct CapturedVertex {
    double normal[3];
    double tex[2];
    double pos[3];
};

struct CapturedStrip {
    GLenum mode;
    std::vector<CapturedVertex> vertices;
};

// The strips drawSphere sends, and one letter per call: B begin, N normal,
// T texture, V vertex, E end.
struct SphereCapture {
    std::vector<CapturedStrip> strips;
    std::string calls;
};

// Gathers each vertex from the normal, texture coordinate and position
// sent for it, into the strip of the glBegin before it.
SphereCapture gatherStrips(const std::vector<testgl::GlCall>& recorded) {
    SphereCapture capture;
    CapturedVertex pending{};
    for (const testgl::GlCall& c : recorded) {
        switch (c.entry) {
            case testgl::GlEntry::Begin:
                capture.calls += 'B';
                capture.strips.push_back(CapturedStrip{c.mode, {}});
                break;
            case testgl::GlEntry::End: capture.calls += 'E'; break;
            case testgl::GlEntry::Normal:
                capture.calls += 'N';
                std::copy(c.values, c.values + 3, pending.normal);
                break;
            case testgl::GlEntry::TexCoord:
                capture.calls += 'T';
                std::copy(c.values, c.values + 2, pending.tex);
                break;
            case testgl::GlEntry::Vertex:
                capture.calls += 'V';
                std::copy(c.values, c.values + 3, pending.pos);
                if (!capture.strips.empty()) capture.strips.back().vertices.push_back(pending);
                break;
        }
    }
    return capture;
}

using reference::SphereArgs;

SphereCapture captureSphereCalls(const SphereArgs& a) {
    return gatherStrips(testgl::recordGlCalls(
        [&] { drawSphere(a.radius, a.slices, a.stacks, a.texScaleS, a.texScaleT, a.texOffsetS, a.texOffsetT); }));
}

std::vector<CapturedStrip> captureSphere(const SphereArgs& a) { return captureSphereCalls(a).strips; }

double length(const double v[3]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

class SphereTest : public testgl::GlTest {};

struct StripCountCase {
    int slices, stacks;
    size_t strips;
    size_t verticesPerStrip;
};

TEST_F(SphereTest, OneStripPerBandWithTwoVerticesPerColumnAndTheClosingPair) {
    const StripCountCase cases[] = {
        {40, 40, 39, 82},  // the default tessellation
        {3, 3, 2, 8},      // the triangular double pyramid
        {7, 2, 1, 16},     // one band from pole to pole
        {5, 1, 0, 0},      // one row makes no band
        {5, 0, 0, 0},
        {5, -3, 0, 0},
    };
    for (const StripCountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slices << " x " << c.stacks);
        const SphereCapture capture = captureSphereCalls({1.0, c.slices, c.stacks, 1, 1, 0, 0});
        const std::vector<CapturedStrip>& strips = capture.strips;
        ASSERT_EQ(strips.size(), c.strips);
        std::string expectedCalls;
        for (const CapturedStrip& s : strips) {
            EXPECT_EQ(s.mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
            EXPECT_EQ(s.vertices.size(), c.verticesPerStrip);
            expectedCalls += 'B';
            for (size_t v = 0; v < c.verticesPerStrip; ++v) expectedCalls += "NTV";
            expectedCalls += 'E';
        }
        // Each vertex is sent as normal, then texture coordinate, then position.
        EXPECT_EQ(capture.calls, expectedCalls);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SphereTest, NormalsAreUnitAndVerticesLieAtTheRadius) {
    const SphereArgs cases[] = {{0.07, 40, 40, 1, 1, 0, 0}, {2.5, 3, 3, 1, 1, 0, 0}, {0.015, 9, 5, 1, 1, 0, 0}};
    for (const SphereArgs& a : cases) {
        SCOPED_TRACE(testing::Message() << a.radius << " " << a.slices << " x " << a.stacks);
        for (const CapturedStrip& s : captureSphere(a)) {
            for (const CapturedVertex& v : s.vertices) {
                ASSERT_NEAR(length(v.normal), 1.0, 1e-12);
                for (int i = 0; i < 3; ++i) ASSERT_NEAR(v.pos[i], a.radius * v.normal[i], 1e-15);
            }
        }
    }
}

// Row r sits at latitude r * pi / (stacks - 1) from the +y pole; the first
// vertex of each pair is on the lower row, the second on the upper one.
TEST_F(SphereTest, PairsRunFromTheLowerRowToTheUpperOneWithTScaledByStacks) {
    const SphereArgs a{1.0, 6, 5, 1.0, 2.0, 0.0, 0.25};
    const double rowStep = 3.141592654 / (a.stacks - 1);
    std::vector<CapturedStrip> strips = captureSphere(a);
    ASSERT_EQ(strips.size(), 4u);
    for (size_t band = 0; band < strips.size(); ++band) {
        const double lowerRow = band + 1.0, upperRow = band;
        const std::vector<CapturedVertex>& v = strips[band].vertices;
        for (size_t j = 0; j + 1 < v.size(); j += 2) {
            EXPECT_DOUBLE_EQ(v[j].normal[1], std::cos(lowerRow * rowStep));
            EXPECT_DOUBLE_EQ(v[j + 1].normal[1], std::cos(upperRow * rowStep));
            EXPECT_DOUBLE_EQ(v[j].tex[1], lowerRow * 2.0 / 5 + 0.25);
            EXPECT_DOUBLE_EQ(v[j + 1].tex[1], upperRow * 2.0 / 5 + 0.25);
        }
    }
    // t never reaches the last fifth of the image: it stops at 4/5 of the scale.
    EXPECT_DOUBLE_EQ(strips.back().vertices[0].tex[1], 4.0 * 2.0 / 5 + 0.25);
    // Both pole rows collapse to a point on the y axis.
    EXPECT_NEAR(strips.front().vertices[1].pos[0], 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(strips.front().vertices[1].pos[1], 1.0);
    EXPECT_NEAR(strips.back().vertices[0].pos[1], -1.0, 1e-9);
}

// Longitude falls along the strip from column slices - 1; theta 0 points
// along +z and 90 degrees along +x; the last pair repeats the first columns'
// positions while s runs on to -scaleS / slices + offsetS.
TEST_F(SphereTest, ColumnsWalkDownAndTheClosingPairContinuesS) {
    const SphereArgs a{1.5, 4, 3, 2.0, 1.0, 0.5, 0.0};
    std::vector<CapturedStrip> strips = captureSphere(a);
    ASSERT_EQ(strips.size(), 2u);
    for (const CapturedStrip& s : strips) {
        const std::vector<CapturedVertex>& v = s.vertices;
        ASSERT_EQ(v.size(), 10u);
        for (int n = 3; n >= -1; --n) {
            const CapturedVertex& lower = v[2 * (3 - n)];
            const CapturedVertex& upper = v[2 * (3 - n) + 1];
            EXPECT_DOUBLE_EQ(lower.tex[0], n * 2.0 / 4 + 0.5);
            EXPECT_DOUBLE_EQ(upper.tex[0], n * 2.0 / 4 + 0.5);
        }
        EXPECT_DOUBLE_EQ(v[8].tex[0], -2.0 / 4 + 0.5);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(v[8].pos[i], v[0].pos[i]);
            EXPECT_EQ(v[9].pos[i], v[1].pos[i]);
            EXPECT_EQ(v[8].normal[i], v[0].normal[i]);
        }
    }
    // Equator row of the first band: column 0 (n = 0, pair 3) along +z,
    // column 1 (pair 2) along +x.
    const std::vector<CapturedVertex>& equator = strips[0].vertices;
    EXPECT_NEAR(equator[6].pos[0], 0.0, 1e-9);
    EXPECT_NEAR(equator[6].pos[2], 1.5, 1e-9);
    EXPECT_NEAR(equator[4].pos[0], 1.5, 1e-9);
    EXPECT_NEAR(equator[4].pos[2], 0.0, 1e-9);
}

// Every non-degenerate triangle of every strip, taken in the strip's own
// alternating order, turns counter-clockwise seen from outside.
TEST_F(SphereTest, StripTrianglesWindCounterClockwiseFromOutside) {
    const SphereArgs cases[] = {{1.0, 40, 40, 1, 1, 0, 0}, {1.0, 3, 3, 1, 1, 0, 0}, {0.5, 11, 6, 1, 1, 0, 0}};
    for (const SphereArgs& a : cases) {
        SCOPED_TRACE(testing::Message() << a.slices << " x " << a.stacks);
        int checked = 0;
        for (const CapturedStrip& s : captureSphere(a)) {
            for (size_t k = 0; k + 2 < s.vertices.size(); ++k) {
                const double* p0 = s.vertices[k].pos;
                const double* p1 = s.vertices[k % 2 == 0 ? k + 1 : k + 2].pos;
                const double* p2 = s.vertices[k % 2 == 0 ? k + 2 : k + 1].pos;
                const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
                const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
                const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                     e1[0] * e2[1] - e1[1] * e2[0]};
                if (length(n) < 1e-9 * a.radius * a.radius) continue;  // collapsed at a pole
                const double outward = n[0] * (p0[0] + p1[0] + p2[0]) + n[1] * (p0[1] + p1[1] + p2[1]) +
                                       n[2] * (p0[2] + p1[2] + p2[2]);
                EXPECT_GT(outward, 0.0) << "triangle " << k;
                ++checked;
            }
        }
        EXPECT_EQ(checked, 2 * a.slices * (a.stacks - 3) + 2 * a.slices);
    }
}

// Rendered with back faces culled, the near half is what remains: the depth
// at the centre is the front pole's, not the far one's.
TEST_F(SphereTest, BackFaceCullingLeavesTheNearHemisphere) {
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    drawSphere(0.5, 40, 40, 1, 1, 0, 0);
    float depth = 0.0f;
    glReadBuffer(GL_BACK);
    glReadPixels(testgl::kWindowWidth / 2, testgl::kWindowHeight / 2, 1, 1, GL_DEPTH_COMPONENT,
                 GL_FLOAT, &depth);
    // z = +0.5 maps to depth 0.25 under this projection; the far pole to 0.75.
    EXPECT_NEAR(depth, 0.25f, 0.01f);
    testgl::Rgba centre = testgl::pixelAt(testgl::kWindowWidth / 2, testgl::kWindowHeight / 2);
    EXPECT_EQ(centre.r, 255);
    testgl::Rgba corner = testgl::pixelAt(10, 10);
    EXPECT_EQ(corner.r, 0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace
