// The particle cloud as the program shows it: two seconds of frames with the
// values in force, seen through the program's perspective, read back.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "particles/particle_system.h"
#include "platform/lcg_rand.h"
#include "tests/particles/loaded_particle_values.h"
#include "tests/support/gl_window.h"

namespace {

constexpr int kBlobSide = 64;
// Peak brightness of the test's smoke blob: one particle alone can add at
// most 160 x 160 / 255 = 100 to a channel, so more means accumulation.
constexpr int kBlobPeak = 160;
constexpr int kSinglePeakContribution = kBlobPeak * kBlobPeak / 255;

// A soft radial blob whose alpha equals its brightness, like the smoke image.
GLuint makeSmokeBlob() {
    std::vector<unsigned char> texels(kBlobSide * kBlobSide * 4);
    const double middle = (kBlobSide - 1) / 2.0;
    for (int row = 0; row < kBlobSide; ++row) {
        for (int col = 0; col < kBlobSide; ++col) {
            const double r = std::hypot(row - middle, col - middle) / (kBlobSide / 2.0);
            const double fall = std::max(0.0, 1.0 - r);
            const unsigned char v = static_cast<unsigned char>(kBlobPeak * fall * fall);
            for (int c = 0; c < 4; ++c) texels[(row * kBlobSide + col) * 4 + c] = v;
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kBlobSide, kBlobSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

class ParticleCloudTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        glMatrixMode(GL_PROJECTION);
        gluPerspective(50.0, 1024.0 / 768.0, 0.02, 12.0);
        glMatrixMode(GL_MODELVIEW);
        gluLookAt(0, 0, 2, 0, 0, 0, 0, 1, 0);
    }

    // Frames 1/60 s apart, each one emit, update and draw as the scene does.
    void runFrames(ParticleSystem& system, int frames) {
        for (int frame = 1; frame <= frames; ++frame) {
            const float now = static_cast<float>(frame / 60.0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            system.emit(0, 0, 0, 0, now, 1);
            system.update(0, now, 1 / 60.0f, 1);
            system.draw(0, 1.0f, 1.0f, 0, 0, 0, now);
        }
    }
};

TEST_F(ParticleCloudTest, OrangeAdditiveGlowInTheMiddle) {
    ParticleSystem system;
    setLoadedType0Values(system);
    system.smokeTexture = makeSmokeBlob();
    pyrelux::srand(1);
    runFrames(system, 150);
    const std::vector<uint8_t> image =
        testgl::readPixels(0, 0, testgl::kWindowWidth, testgl::kWindowHeight);
    glDeleteTextures(1, &system.smokeTexture);

    double sum[3] = {0, 0, 0}, weightX = 0, weightY = 0, farthestLit = 0;
    double ratioGreen = 0, ratioBlue = 0;
    int unsaturated = 0;
    for (int y = 0; y < testgl::kWindowHeight; ++y) {
        for (int x = 0; x < testgl::kWindowWidth; ++x) {
            const uint8_t* px = &image[(y * testgl::kWindowWidth + x) * 4];
            for (int c = 0; c < 3; ++c) sum[c] += px[c];
            weightX += px[0] * x;
            weightY += px[0] * y;
            if (px[0] + px[1] + px[2] > 0) {
                farthestLit = std::max(farthestLit, std::hypot(x - 512.0, y - 384.0));
            }
            if (px[0] >= 40 && px[0] <= 200) {
                ratioGreen += px[1] / static_cast<double>(px[0]);
                ratioBlue += px[2] / static_cast<double>(px[0]);
                ++unsaturated;
            }
        }
    }
    const testgl::Rgba centre = testgl::pixelAt(512, 384);
    EXPECT_GT(centre.r, 2 * kSinglePeakContribution) << "overlapping billboards add up";
    EXPECT_GT(sum[0], sum[1]);
    EXPECT_GT(sum[1], sum[2]);
    ASSERT_GT(unsaturated, 1000);
    EXPECT_NEAR(ratioGreen / unsaturated, 0.5, 0.08) << "orange: green half of red";
    EXPECT_NEAR(ratioBlue / unsaturated, 0.25, 0.08) << "orange: blue a quarter of red";
    EXPECT_NEAR(weightX / sum[0], 512, 12);
    EXPECT_NEAR(weightY / sum[0], 384, 12);
    // The alpha test keeps only blob texels brighter than 0.1, within some 0.6
    // of the half side: at most 0.6 x 0.45 + 0.06 units out, 2 units away,
    // about 136 pixels. Untextured squares would reach twice as far.
    EXPECT_LT(farthestLit, 150);
    EXPECT_GT(farthestLit, 50);
    const int corners[4][2] = {{0, 0}, {1023, 0}, {0, 767}, {1023, 767}};
    for (const auto& corner : corners) {
        const testgl::Rgba c = testgl::pixelAt(corner[0], corner[1]);
        EXPECT_EQ(c.r + c.g + c.b, 0) << "corner " << corner[0] << ", " << corner[1];
    }
}

}  // namespace
