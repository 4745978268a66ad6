// Particle billboards in a real GL context: the fade over a life, what
// reaches the frame, texture orientation, facing the viewer and the GL state
// left behind.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "particles/particle_system.h"
#include "tests/support/gl_feedback.h"
#include "tests/support/gl_window.h"

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

class ParticleDrawTest : public testgl::GlTest {
protected:
    void TearDown() override {
        if (texture_ != 0) glDeleteTextures(1, &texture_);
    }

    // One live type 0 particle at the origin, born at 0 with a 1 s life, so
    // that the drawing time is its age fraction.
    Particle& placeParticle(int slot, float size, float angle) {
        // Overwriting the whole slot drops what an earlier case left there, position included. The
        // returned reference lets a test move the particle afterwards.
        Particle& p = system_.particles[slot];
        p = Particle{};
        p.size = size;
        p.angle = angle;
        p.colour[0] = 1.0f;
        p.colour[1] = 0.5f;
        p.colour[2] = 0.25f;
        p.lifeSpan = 1.0f;
        p.deathTime = 1.0f;
        p.alive = 1;
        return p;
    }

    // A nearest-filtered texture of side x side RGBA texels, row 0 first.
    void makeTexture(int side, const std::vector<unsigned char>& texels) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The default minifying filter expects mipmaps; with the single level loaded here the
        // texture would be incomplete and the square drawn as if untextured. Nearest filtering
        // also keeps each texel a flat area that can be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        system_.smokeTexture = texture_;
    }

    void drawAt(float now, float alpha = 1.0f) { system_.draw(0, 1.0f, alpha, 0, 0, 0, now); }

    ParticleSystem system_;
    GLuint texture_ = 0;
};

// With alpha 1 the fade rises along a half cosine over the first tenth of the life, stays full
// until a fifth of it, then falls to 0 at death; it is 0.5 halfway up, at 0.05, and halfway down,
// at 0.6. alpha multiplies it, so age 0.6 with alpha 0.5 expects 0.25.
struct FadeCase {
    float ageFraction;
    float alpha;
    float fade;
};

TEST_F(ParticleDrawTest, ColourFollowsTheFadeOverTheLife) {
    const FadeCase cases[] = {
        {0.0f, 1, 0.0f},    {0.025f, 1, 0.1464466f}, {0.05f, 1, 0.5f}, {0.1f, 1, 1.0f},
        {0.15f, 1, 1.0f},   {0.2f, 1, 1.0f},         {0.6f, 1, 0.5f},  {1.0f, 1, 0.0f},
        {0.6f, 0.5f, 0.25f}, {0.15f, 0.1f, 0.1f},
    };
    placeParticle(0, 0.1f, 0);
    for (const FadeCase& c : cases) {
        glColor4f(0.3f, 0.3f, 0.3f, 0.3f);
        drawAt(c.ageFraction, c.alpha);
        float colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        // The fade is multiplied into the colour as well as the alpha: at age 0.6 the current
        // colour is 0.5, 0.25, 0.125, 0.5.
        const float expected[4] = {c.fade, 0.5f * c.fade, 0.25f * c.fade, c.fade};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(colour[k], expected[k], 2e-6) << "age " << c.ageFraction << " alpha "
                                                      << c.alpha << " channel " << k;
        }
    }
}

TEST_F(ParticleDrawTest, TintsMultiplyTheChannels) {
    placeParticle(0, 0.1f, 0);
    system_.tintR[0] = 0.5f;
    system_.tintG[0] = 2.0f;
    system_.tintB[0] = 0.0f;
    // At age 0.6 the fade is 0.5, so red is 1 x 0.5 x 0.5 and green 0.5 x 2 x 0.5. Alpha stays at
    // the fade because the tints do not touch it.
    drawAt(0.6f);
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_NEAR(colour[0], 0.25f, 1e-6);
    EXPECT_NEAR(colour[1], 0.5f, 1e-6);
    EXPECT_NEAR(colour[2], 0.0f, 1e-6);
    EXPECT_NEAR(colour[3], 0.5f, 1e-6);
}

struct PixelCase {
    const char* what;
    bool textured;
    unsigned char texel[4];
    float ageFraction;
    float alpha;
    int rgb[3];
};

// Over black, additive: each channel gains colour x fade x texel x (texel alpha x fade).
TEST_F(ParticleDrawTest, WhatReachesTheFrame) {
    // The fade counts twice, in the colour and in the source alpha: 255 x 0.5 x 0.5 = 64. The
    // alpha test drops texel alpha 20, which is 20 / 255 = 0.078, and also strength 0.1, which
    // would otherwise add 255 x 0.1 x 0.1 = 2.6. Strength 0.2 passes and adds 10.
    const PixelCase cases[] = {
        {"rising, half strength", true, {255, 255, 255, 255}, 0.05f, 1, {64, 32, 16}},
        {"falling, half strength", true, {255, 255, 255, 255}, 0.6f, 1, {64, 32, 16}},
        {"full strength", true, {255, 255, 255, 255}, 0.15f, 1, {255, 128, 64}},
        {"no image bound", false, {0, 0, 0, 0}, 0.15f, 1, {255, 128, 64}},
        {"no image, half strength", false, {0, 0, 0, 0}, 0.6f, 1, {64, 32, 16}},
        {"grey texel modulates", true, {128, 128, 128, 255}, 0.15f, 1, {128, 64, 32}},
        {"texel alpha under the cut", true, {255, 255, 255, 20}, 0.15f, 1, {0, 0, 0}},
        {"brightness at the cut", true, {255, 255, 255, 255}, 0.15f, 0.1f, {0, 0, 0}},
        {"brightness over the cut", true, {255, 255, 255, 255}, 0.15f, 0.2f, {10, 5, 3}},
        {"at death", true, {255, 255, 255, 255}, 1.0f, 1, {0, 0, 0}},
    };
    // Under the identity projection size 0.25 reaches 128 pixels to each side of the centre and 96
    // above and below it, so (512, 384) lies inside the square and (100, 100) well outside.
    placeParticle(0, 0.25f, 0);
    for (const PixelCase& c : cases) {
        if (c.textured) {
            makeTexture(1, std::vector<unsigned char>(c.texel, c.texel + 4));
        } else {
            // An earlier case deleted its texture, but smokeTexture still holds that name.
            system_.smokeTexture = 0;
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawAt(c.ageFraction, c.alpha);
        const testgl::Rgba centre = testgl::pixelAt(512, 384);
        EXPECT_NEAR(centre.r, c.rgb[0], 2) << c.what;
        EXPECT_NEAR(centre.g, c.rgb[1], 2) << c.what;
        EXPECT_NEAR(centre.b, c.rgb[2], 2) << c.what;
        const testgl::Rgba outside = testgl::pixelAt(100, 100);
        EXPECT_EQ(outside.r + outside.g + outside.b, 0) << c.what;
        // makeTexture takes a new name for each textured case, so the old one is released here;
        // zeroing texture_ keeps TearDown from deleting it again.
        if (texture_ != 0) glDeleteTextures(1, &texture_);
        texture_ = 0;
    }
}

// Only the slots below particleLimit are drawn: after '1' the particles
// left in the slots above 10 are no longer moved or aged, and drawn they
// would hang in the glow and pulse, their fade running past the end of life.
TEST_F(ParticleDrawTest, DrawsOnlyTheSlotsBelowTheLimit) {
    const int slots[] = {0, 9, 10, 639};
    const int limits[] = {0, 1, 10, 11, kParticlePoolSize};
    // The squares stand at x = -0.75, -0.25, 0.25 and 0.75, which are pixel columns 128, 384, 640
    // and 896. Half a side is about 51 pixels, so no square lights another one's sample point.
    for (int n = 0; n < 4; ++n) placeParticle(slots[n], 0.1f, 0).position[0] = -0.75f + 0.5f * n;
    system_.smokeTexture = 0;  // flat squares of the particle colour
    for (int limit : limits) {
        system_.particleLimit = limit;
        glClear(GL_COLOR_BUFFER_BIT);
        drawAt(0.15f);
        for (int n = 0; n < 4; ++n) {
            const int x = static_cast<int>((0.125 + 0.25 * n) * testgl::kWindowWidth);
            EXPECT_EQ(testgl::pixelAt(x, 384).r > 0, slots[n] < limit)
                << "slot " << slots[n] << " with limit " << limit;
        }
    }
}

TEST_F(ParticleDrawTest, DrawsOverNearerDepthAndWritesItsOwn) {
    placeParticle(0, 0.25f, 0);
    // Depth 0 is the nearest possible, so under GL_LESS no fragment would pass. The clear value
    // goes back to 1 right after the clear; the buffer keeps its zeros, while later clears give
    // the far depth again.
    glClearDepth(0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    drawAt(0.15f);
    EXPECT_GT(testgl::pixelAt(512, 384).r, 250);
    float depth = -1;
    glReadPixels(512, 384, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // GL writes depth only while the depth test is enabled, so draw has to keep the test on with a
    // function that lets these fragments pass, rather than turn it off.
    EXPECT_NEAR(depth, 0.5f, 1e-3) << "the square at eye z 0 writes window depth 0.5";
}

TEST_F(ParticleDrawTest, TextureRowZeroOnTheLowerEdgeTurningWithTheAngle) {
    // Texels: row 0 red, blue; row 1 green, white.
    makeTexture(2, {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 255, 255, 255});
    struct Case { float angle, roll; int lowerLeft, lowerRight, upperRight, upperLeft; };
    // 0 red, 1 blue, 2 green, 3 white; the square turns counter-clockwise by angle - roll.
    const Case cases[] = {{0, 0, 0, 1, 3, 2}, {90, 0, 2, 0, 1, 3}, {120, 30, 2, 0, 1, 3},
                          {-90, 0, 1, 3, 2, 0}};
    const int expected[4][3] = {{255, 0, 0}, {0, 0, 64}, {0, 128, 0}, {255, 128, 64}};
    for (const Case& c : cases) {
        placeParticle(0, 0.25f, c.angle);
        glClear(GL_COLOR_BUFFER_BIT);
        system_.draw(0, 1.0f, 1.0f, 0, 0, c.roll, 0.15f);
        // Each sample lies 62 pixels sideways and 54 up or down from the centre, near the middle
        // of a 128 x 96 quadrant and away from the texel borders. The order is lower left, lower
        // right, upper right, upper left, the same as in want. A quarter turn counter-clockwise
        // moves red from lower left to lower right.
        const testgl::Rgba seen[4] = {testgl::pixelAt(450, 330), testgl::pixelAt(574, 330),
                                      testgl::pixelAt(574, 438), testgl::pixelAt(450, 438)};
        const int want[4] = {c.lowerLeft, c.lowerRight, c.upperRight, c.upperLeft};
        for (int q = 0; q < 4; ++q) {
            EXPECT_NEAR(seen[q].r, expected[want[q]][0], 2) << "angle " << c.angle << " quadrant " << q;
            EXPECT_NEAR(seen[q].g, expected[want[q]][1], 2) << "angle " << c.angle << " quadrant " << q;
            EXPECT_NEAR(seen[q].b, expected[want[q]][2], 2) << "angle " << c.angle << " quadrant " << q;
        }
    }
}

// Vertices of the polygons GL feedback reports, in eye space under an
// identity projection on the 1024 x 768 viewport.
using EyePolygon = std::vector<std::array<double, 3>>;

std::vector<EyePolygon> feedbackEyePolygons(const std::function<void()>& draw) {
    std::vector<EyePolygon> polygons;
    for (const testgl::FeedbackPrimitive& p : testgl::feedbackOf(GL_3D, {GL_POLYGON_TOKEN}, draw, 256)) {
        EyePolygon polygon;
        for (const testgl::FeedbackVertex& v : p.vertices) {
            polygon.push_back({v.x / (testgl::kWindowWidth / 2.0) - 1.0, v.y / (testgl::kWindowHeight / 2.0) - 1.0,
                               v.z * 2.0 - 1.0});
        }
        polygons.push_back(polygon);
    }
    return polygons;
}

// Half the side is the size multiplier times the particle's size: the
// multiplier is how '[' and ']' resize the glow.
TEST_F(ParticleDrawTest, SquaresFaceTheViewerWhateverTheCameraAngles) {
    struct Case { float pitch, heading, roll, multiplier; };
    const Case cases[] = {{0, 0, 0, 1}, {30, 0, 0, 1}, {0, 45, 0, 1}, {-60, 120, 0, 1},
                          {75, -200, 0, 1}, {10, 300, 15, 1}, {0, 0, 0, 1.8f},
                          {-60, 120, 0, 0.45f}};
    const float size = 0.2f;
    const float angle = 33.0f;
    const float position[3] = {0.1f, -0.2f, 0.15f};
    for (const Case& c : cases) {
        // A scene transform as the camera makes it: eye offset, pitch, heading, position.
        glMatrixMode(GL_MODELVIEW);
        // The pitch and heading applied here are also passed to draw, which has to cancel them for
        // the square to lie parallel to the screen.
        glLoadIdentity();
        glTranslatef(0.05f, -0.1f, -0.3f);
        glRotatef(c.pitch, 1, 0, 0);
        glRotatef(c.heading, 0, 1, 0);
        glTranslatef(-0.02f, 0.03f, 0.01f);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        double centre[3];
        for (int r = 0; r < 3; ++r) {
            // The matrix is column-major, so m[12 + r] is the translation. The result is the
            // particle's centre in eye space, around which the square is expected to turn.
            centre[r] = m[r] * position[0] + m[4 + r] * position[1] + m[8 + r] * position[2] + m[12 + r];
        }
        Particle& p = placeParticle(0, size, angle);
        for (int k = 0; k < 3; ++k) p.position[k] = position[k];

        const std::vector<EyePolygon> polygons =
            feedbackEyePolygons([&] { system_.draw(0, c.multiplier, 1.0f, c.pitch, c.heading, c.roll, 0.15f); });
        ASSERT_FALSE(polygons.empty()) << "pitch " << c.pitch << " heading " << c.heading;

        // Corners in drawing order, turned counter-clockwise by angle - roll.
        const double turn = (angle - c.roll) * kDegreesToRadians;
        // Multiplier 1.8 gives h = 0.36 and 0.45 gives 0.09. Pitch and heading do not enter the
        // corners below, because a square that faces the viewer does not depend on them.
        const double h = c.multiplier * size;
        const double corner[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        double expected[4][2];
        for (int k = 0; k < 4; ++k) {
            expected[k][0] = centre[0] + corner[k][0] * std::cos(turn) - corner[k][1] * std::sin(turn);
            expected[k][1] = centre[1] + corner[k][0] * std::sin(turn) + corner[k][1] * std::cos(turn);
        }
        for (const EyePolygon& polygon : polygons) {
            double area = 0;
            for (size_t v = 0; v < polygon.size(); ++v) {
                const auto& a = polygon[v];
                const auto& b = polygon[(v + 1) % polygon.size()];
                // This shoelace sum is twice the signed area. Only its sign matters: positive
                // means counter-clockwise with y pointing up.
                area += a[0] * b[1] - b[0] * a[1];
                EXPECT_NEAR(a[2], centre[2], 1e-5) << "all corners at one eye depth";
                // GL may start the polygon at another vertex or split the square into triangles,
                // so a vertex may match any of the four corners.
                bool known = false;
                for (const auto& e : expected) {
                    known = known || (std::fabs(a[0] - e[0]) < 1e-4 && std::fabs(a[1] - e[1]) < 1e-4);
                }
                EXPECT_TRUE(known) << "pitch " << c.pitch << " heading " << c.heading
                                   << " multiplier " << c.multiplier << " vertex " << a[0] << ", "
                                   << a[1];
            }
            EXPECT_GT(area, 0) << "counter-clockwise as the viewer sees it";
        }
    }
}

struct StateBefore {
    const char* what;
    bool on;
    GLenum depthFunc;
    GLenum blendSrc, blendDst;
};

TEST_F(ParticleDrawTest, LeavesTheSameStateWhateverCameBefore) {
    // The second row sets everything to values that draw must not leave behind, so a setting it
    // merely inherits shows up. In the first row only the blend factors differ from the final
    // state.
    const StateBefore cases[] = {
        {"all off", false, GL_LESS, GL_ONE, GL_ZERO},
        {"all on", true, GL_GEQUAL, GL_ZERO, GL_SRC_COLOR},
    };
    // The pass with no particles matters as well: if an empty pool made draw return before setting
    // its state, the "all on" row would fail.
    for (int particles = 0; particles <= 2; particles += 2) {
        for (const StateBefore& c : cases) {
            for (GLenum s : {GL_BLEND, GL_ALPHA_TEST, GL_TEXTURE_2D, GL_DEPTH_TEST}) {
                if (c.on) glEnable(s); else glDisable(s);
            }
            glDepthFunc(c.depthFunc);
            glBlendFunc(c.blendSrc, c.blendDst);
            system_.clear();
            for (int i = 0; i < particles; ++i) placeParticle(i, 0.1f, 0);
            GLint depthBefore[2] = {0, 0};
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore[0]);
            glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthBefore[1]);

            drawAt(0.5f);

            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << c.what;
            EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST)) << c.what;
            EXPECT_FALSE(glIsEnabled(GL_BLEND)) << c.what;
            EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << c.what;
            GLint value = 0;
            glGetIntegerv(GL_BLEND_SRC, &value);
            EXPECT_EQ(value, GL_SRC_ALPHA) << c.what;
            glGetIntegerv(GL_BLEND_DST, &value);
            EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA) << c.what;
            glGetIntegerv(GL_DEPTH_FUNC, &value);
            EXPECT_EQ(value, GL_LESS) << c.what;
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &value);
            EXPECT_EQ(value, depthBefore[0]) << c.what;
            glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &value);
            EXPECT_EQ(value, depthBefore[1]) << c.what;
            // A stack underflow or an illegal call between glBegin and glEnd is recorded in this
            // flag. Reading it also clears it for the next case.
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        }
    }
}

TEST_F(ParticleDrawTest, ModelviewIsLeftAsItWas) {
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0.1f, 0.2f, -0.5f);
    glRotatef(20, 1, 0, 0);
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    placeParticle(0, 0.1f, 40).position[0] = 0.3f;
    system_.draw(0, 1.0f, 1.0f, 20, 70, 0, 0.5f);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    // Exact equality holds when a saved matrix is popped; turning back by the opposite angles
    // could leave rounding differences.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(after[k], before[k]) << "element " << k;
}

}  // namespace
