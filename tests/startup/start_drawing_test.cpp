// What the state initScene leaves does to drawing: read back in pixels of
// the test window and in feedback mode. A check sets nothing but its
// geometry, its colours and the one switch it looks through (blending, fog,
// the light); everything else is as start-up left it.
#include <GL/gl.h>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/startup/started_scene.h"
#include "tests/support/gl_feedback.h"
#include "tests/support/gl_window.h"

namespace {

// The corner of the window the drawing checks draw into, in pixels.
constexpr int kPatch = 32;

class StartDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startup::startedScene(); }
    void SetUp() override {
        ASSERT_TRUE(startup::startedScene().initResult);
        glViewport(0, 0, kPatch, kPatch);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDrawBuffer(GL_BACK);
    }
    // One quad over the whole patch at eye depth z (the projection's).
    static void fillPatch(float z) {
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, z);
        glVertex3f(1, -1, z);
        glVertex3f(1, 1, z);
        glVertex3f(-1, 1, z);
        glEnd();
    }
    static testgl::Rgba middle() { return testgl::pixelAt(kPatch / 2, kPatch / 2); }
    startup::ScratchState scratch_;
};

// Over a white patch, a clear leaves black everywhere it reaches.
TEST_F(StartDrawing, ClearingLeavesBlack) {
    glColor3f(1, 1, 1);
    fillPatch(0);
    ASSERT_EQ(middle().g, 255);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<uint8_t> pixels = testgl::readPixels(0, 0, kPatch, kPatch);
    int notBlack = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        notBlack += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
    }
    EXPECT_EQ(notBlack, 0);
}

// Red, green and blue corners: smooth shading mixes them inside the
// triangle; flat shading would paint it all in the last vertex's blue.
TEST_F(StartDrawing, ShadingBlendsTheCornerColours) {
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glColor3f(1, 0, 0);
    glVertex2f(-1, -1);
    glColor3f(0, 1, 0);
    glVertex2f(1, -1);
    glColor3f(0, 0, 1);
    glVertex2f(0, 1);
    glEnd();
    // Near the centroid each corner weighs about a third.
    const testgl::Rgba centre = testgl::pixelAt(kPatch / 2, kPatch / 3);
    for (int channel : {centre.r, centre.g, centre.b}) {
        EXPECT_NEAR(channel, 85, 25)
            << "centre " << centre.r << ", " << centre.g << ", " << centre.b;
    }
}

// Switching blending on is all a drawing Part does where the start-up
// factors serve: a quarter-opaque green over red keeps three quarters red.
TEST_F(StartDrawing, BlendingWeighsBySourceAlpha) {
    glColor3f(1, 0, 0);
    fillPatch(0);
    glEnable(GL_BLEND);
    glColor4f(0, 1, 0, 0.25f);
    fillPatch(0);
    const testgl::Rgba mixed = middle();
    EXPECT_NEAR(mixed.r, 191, 2);
    EXPECT_NEAR(mixed.g, 64, 2);
    EXPECT_EQ(mixed.b, 0);
}

// A white patch far down the view, where any fog would darken it, keeps its
// white: the fog is off.
TEST_F(StartDrawing, FarGeometryShowsNoFog) {
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, 0, 100);
    glMatrixMode(GL_MODELVIEW);
    glColor3f(1, 1, 1);
    fillPatch(-15);
    const testgl::Rgba far = middle();
    EXPECT_EQ(far.r, 255);
    EXPECT_EQ(far.g, 255);
    EXPECT_EQ(far.b, 255);
}

// Were fog switched on, the start-up parameters would fade white linearly
// to black from eye distance 0.5 to 20. The check switches it on to show them.
TEST_F(StartDrawing, FogParametersFadeLinearlyToBlackFromHalfToTwenty) {
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, 0, 100);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_FOG);
    struct Case {
        float distance;
        double white;  // share of white left, (20 - d) / (20 - 0.5) clamped
    };
    const Case cases[] = {{0.25f, 1.0}, {1.0f, 19.0 / 19.5}, {10.25f, 0.5}, {19.0f, 1.0 / 19.5},
                          {25.0f, 0.0}};
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        fillPatch(-c.distance);
        const testgl::Rgba p = middle();
        SCOPED_TRACE(testing::Message() << "distance " << c.distance);
        for (int channel : {p.r, p.g, p.b}) EXPECT_NEAR(channel, c.white * 255.0, 2.0);
    }
}

// The lit colour of a point lying off the view axis at eye depth 1, facing
// the eye, under one white light shining along the axis: diffuse and
// ambient from the current colour (colour material), plus a blue highlight
// whose size depends on where the eye is taken to be and on the shininess.
struct LitPoint {
    double x;           // eye-space x of the point; y 0, z -1
    double redExpected;
    double blueExpected;
};

std::vector<LitPoint> litPoints() {
    // Local viewer: the eye sits at the origin, so the half vector leans by
    // half the angle between the axis and the line to the point; shininess
    // 50 raises its cosine to the 50th power. The red is the diffuse 0.5
    // plus the model's ambient 0.2 times the colour's 0.5.
    std::vector<LitPoint> points;
    for (double x : {0.0, 0.2, 0.5}) {
        const double halfAngle = std::atan(x) / 2.0;
        points.push_back({x, 0.5 + 0.2 * 0.5, std::pow(std::cos(halfAngle), 50.0)});
    }
    return points;
}

TEST_F(StartDrawing, LightingUsesTheColourALocalViewerAndShininessFifty) {
    glMatrixMode(GL_PROJECTION);
    glOrtho(-2, 2, -2, 2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    const GLfloat alongTheAxis[4] = {0, 0, 1, 0};
    const GLfloat white[4] = {1, 1, 1, 1};
    const GLfloat none[4] = {0, 0, 0, 1};
    const GLfloat blueHighlight[4] = {0, 0, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, alongTheAxis);
    glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, blueHighlight);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const std::vector<LitPoint> points = litPoints();
    const std::vector<testgl::FeedbackPrimitive> lit =
        testgl::feedbackOf(GL_3D_COLOR, {GL_POINT_TOKEN}, [&points] {
            glColor4f(0.5f, 0, 0, 1);
            glNormal3f(0, 0, 1);
            glBegin(GL_POINTS);
            for (const LitPoint& p : points) glVertex3d(p.x, 0, -1);
            glEnd();
        });
    ASSERT_EQ(lit.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const float* colour = lit[i].vertices.front().colour;
        SCOPED_TRACE(testing::Message() << "point at x " << points[i].x);
        EXPECT_NEAR(colour[0], points[i].redExpected, 0.004);
        EXPECT_NEAR(colour[1], 0.0, 0.004);
        EXPECT_NEAR(colour[2], points[i].blueExpected, 0.004);
        EXPECT_NEAR(colour[3], 1.0, 0.004);
    }
}

}  // namespace
