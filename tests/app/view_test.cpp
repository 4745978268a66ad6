// The view read back from a real GL context: letterboxed viewport,
// perspective, the base eye and the polygon mode.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cmath>

#include "app/settings.h"
#include "app/view.h"
#include "app/window.h"
#include "tests/support/gl_window.h"

namespace {

const double kPi = 3.14159265358979323846;

// What a perspective matrix encodes, decoded from its column-major entries.
struct Perspective {
    double fovDegrees, aspect, nearPlane, farPlane;
};

// Inverts the usual perspective matrix, where entry 5 is the cotangent of half the vertical angle
// and entry 0 is that divided by the aspect. With near n and far f, entry 10 is (f + n) / (n - f)
// and entry 14 is 2fn / (n - f), so dividing entry 14 by entry 10 minus 1 leaves n, and by entry
// 10 plus 1 leaves f.
Perspective readPerspective() {
    double m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    Perspective p;
    p.fovDegrees = 2.0 * std::atan(1.0 / m[5]) * 180.0 / kPi;
    p.aspect = m[5] / m[0];
    p.nearPlane = m[14] / (m[10] - 1.0);
    // For planes 0.02 and 12, entry 10 is about -1.00334, so this divisor is only about -0.00334
    // and magnifies rounding; the tests allow the far plane 1e-2 but the near plane 1e-4.
    p.farPlane = m[14] / (m[10] + 1.0);
    return p;
}

struct Viewport {
    int x, y, width, height;
};

Viewport readViewport() {
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    return Viewport{v[0], v[1], v[2], v[3]};
}

class ViewTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        // The tests change these globals and setupView reads them, so each test begins from the
        // same values, whatever ran before it.
        g_settings.fieldOfView = 50;
        g_settings.letterbox = 0;
        g_settings.polygonMode = 0;
        g_settings.cameraZ = 2.0f;
        g_windowWidth = 1024;
        g_windowHeight = 768;
    }
    // setupView leaves the polygon mode as it finds it for some settings, so a mode set by a test
    // is not left behind in the context.
    void TearDown() override { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }
};

struct LetterboxCase {
    int width, height, letterbox;
    Viewport viewport;
    double fov;
};

TEST_F(ViewTest, LetterboxSetsViewportFieldOfViewAndAspect) {
    // Each letterbox step takes a tenth of the height, half of it below the picture, and 29/6
    // degrees off the angle. For 768 rows, step 1 gives 691.2 high at 38.4, in whole pixels 691
    // and 38; step 6 gives 307 at 230 and 50 - 29 = 21 degrees.
    const LetterboxCase cases[] = {
        {1024, 768, 0, {0, 0, 1024, 768}, 50.0},
        {1024, 768, 1, {0, 38, 1024, 691}, 50.0 - 29.0 / 6.0},
        {1024, 768, 6, {0, 230, 1024, 307}, 21.0},
        {800, 600, 5, {0, 150, 800, 300}, 50.0 - 5.0 * 29.0 / 6.0},
    };
    for (const LetterboxCase& c : cases) {
        g_windowWidth = c.width;
        g_windowHeight = c.height;
        g_settings.letterbox = c.letterbox;
        setupView();
        const Viewport v = readViewport();
        EXPECT_EQ(v.x, c.viewport.x) << "letterbox " << c.letterbox;
        EXPECT_EQ(v.y, c.viewport.y) << "letterbox " << c.letterbox;
        EXPECT_EQ(v.width, c.viewport.width) << "letterbox " << c.letterbox;
        EXPECT_EQ(v.height, c.viewport.height) << "letterbox " << c.letterbox;
        const Perspective p = readPerspective();
        EXPECT_NEAR(p.fovDegrees, c.fov, 1e-3) << "letterbox " << c.letterbox;
        // The aspect comes from the whole pixels of the viewport: 1024 / 691 differs from 1024 /
        // 691.2 by about 3 parts in 10000, which the relative tolerance of 1e-5 tells apart.
        const double aspect = static_cast<double>(c.viewport.width) / c.viewport.height;
        EXPECT_NEAR(p.aspect, aspect, 1e-5 * aspect) << "letterbox " << c.letterbox;
        EXPECT_NEAR(p.nearPlane, 0.02, 1e-4) << "letterbox " << c.letterbox;
        EXPECT_NEAR(p.farPlane, 12.0, 1e-2) << "letterbox " << c.letterbox;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(ViewTest, ReducedFieldOfViewHasNoLowerBound) {
    // 4 - 29 = -25 degrees goes to the projection unchanged: the tangent of
    // a negative half angle flips the picture.
    g_settings.fieldOfView = 4;
    g_settings.letterbox = 6;
    setupView();
    double m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    // Half of -25 degrees is -12.5, whose cotangent is about -4.51.
    EXPECT_NEAR(m[5], 1.0 / std::tan(-12.5 * kPi / 180.0), 1e-4);
}

// '{' lowers cameraZ without bound; at 0 and below the eye still looks
// toward -z from (0, 0, cameraZ), never toward the origin.
TEST_F(ViewTest, FarPlaneAndEyeFollowCameraZ) {
    // The far plane stays 10 beyond the origin as seen from the eye: 12 for an eye at 2, 8.5 for
    // one at -1.5. The near plane does not move.
    const float eyes[] = {2.0f, 3.5f, 0.5f, 0.0f, -1.5f};
    for (float eye : eyes) {
        g_settings.cameraZ = eye;
        setupView();
        const Perspective p = readPerspective();
        EXPECT_NEAR(p.farPlane, 10.0 + eye, 1e-2) << "cameraZ " << eye;
        EXPECT_NEAR(p.nearPlane, 0.02, 1e-4) << "cameraZ " << eye;
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        // setupView has to end in modelview mode, or the transformations of later drawing would be
        // multiplied into the projection.
        EXPECT_EQ(mode, GL_MODELVIEW);
        double mv[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        // Entries 0, 5 and 10 are the diagonal, so the first three columns must be the identity.
        // An eye at -1.5 turned toward the origin would have -1 in entries 0 and 10.
        for (int i = 0; i < 12; ++i) {
            EXPECT_NEAR(mv[i], (i % 5 == 0) ? 1.0 : 0.0, 1e-6) << "entry " << i;
        }
        EXPECT_NEAR(mv[12], 0.0, 1e-6);
        EXPECT_NEAR(mv[13], 0.0, 1e-6);
        EXPECT_NEAR(mv[14], -eye, 1e-6);
        EXPECT_NEAR(mv[15], 1.0, 1e-6);
    }
}

TEST_F(ViewTest, PolygonModeFollowsTheSettingAndKeepsItForOtherValues) {
    struct Case {
        int setting;
        GLenum before, after;
    };
    // For 0, 1 and 2 the mode before differs from the mode after, so setupView must have set it.
    // For 3 and -1 it starts as something other than fill, so a fallback to fill would fail.
    const Case cases[] = {
        {0, GL_LINE, GL_FILL},  {1, GL_FILL, GL_LINE}, {2, GL_FILL, GL_POINT},
        {3, GL_LINE, GL_LINE},  {-1, GL_POINT, GL_POINT},
    };
    for (const Case& c : cases) {
        glPolygonMode(GL_FRONT_AND_BACK, c.before);
        g_settings.polygonMode = c.setting;
        setupView();
        GLint modes[2] = {0, 0};
        // This query returns two values, the front mode and the back mode.
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(modes[0], static_cast<GLint>(c.after)) << "polygonMode " << c.setting;
        EXPECT_EQ(modes[1], static_cast<GLint>(c.after)) << "polygonMode " << c.setting;
    }
}

TEST_F(ViewTest, WindowWithoutHeightRaisesNoError) {
    const int sizes[][2] = {{1024, 0}, {0, 0}};
    for (const auto& size : sizes) {
        g_windowWidth = size[0];
        g_windowHeight = size[1];
        // The angle still narrows with the letterbox when there is no height: 50 degrees at 0, 21
        // at 6.
        for (int letterbox : {0, 6}) {
            g_settings.letterbox = letterbox;
            setupView();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR))
                << size[0] << " x " << size[1] << " letterbox " << letterbox;
            const Viewport v = readViewport();
            EXPECT_EQ(v.height, 0);
            EXPECT_EQ(v.width, size[0]);
            // A square picture stands in for the missing aspect ratio.
            const Perspective p = readPerspective();
            EXPECT_NEAR(p.aspect, 1.0, 1e-5);
            EXPECT_NEAR(p.fovDegrees, 50.0 - letterbox / 6.0 * 29.0, 1e-3);
            EXPECT_NEAR(p.nearPlane, 0.02, 1e-4);
            EXPECT_NEAR(p.farPlane, 12.0, 1e-2);
        }
    }
}

}  // namespace
