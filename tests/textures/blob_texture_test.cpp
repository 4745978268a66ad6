// The procedural blob texture read back from GL: its radial ramp by whole
// texel distance from (64, 64), its edges, and its texture object state.
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/gl_window.h"
#include "tests/textures/texture_readback.h"
#include "textures/texture_table.h"

namespace {

using BlobTextureTest = testgl::GlTest;

struct BlobCase {
    int row, column, value;
};

TEST_F(BlobTextureTest, RampFallsFromTheCentreToTheEdges) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const GLuint blob = makeBlobTexture();
    ASSERT_NE(blob, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(texread::boundTexture(), static_cast<GLint>(blob));
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    EXPECT_EQ(envMode, GL_MODULATE);
    EXPECT_EQ(texread::parameter(blob, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texread::parameter(blob, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texread::levelWidth(blob, 0), 128);
    EXPECT_EQ(texread::levelWidth(blob, 1), 0);

    const std::vector<uint8_t> texels = texread::texels(blob, 0);
    ASSERT_EQ(texels.size(), 128u * 128u * 4u);
    const BlobCase cases[] = {
        {64, 64, 254},   // centre
        {64, 65, 250},   // one texel away
        {63, 64, 250},
        {64, 96, 127},   // 32 away
        {32, 64, 127},
        {64, 127, 3},    // 63 away: the right and top edges
        {127, 64, 3},
        {64, 0, 0},      // 64 away: the left and bottom edges
        {0, 64, 0},
        {67, 68, 234},   // 5 away on a diagonal
        {65, 65, 250},   // 1.41 away truncates to 1
        {0, 0, 0},       // past 64: clamped to black
        {127, 127, 0},
    };
    for (const BlobCase& c : cases) {
        const size_t at = (static_cast<size_t>(c.row) * 128 + c.column) * 4;
        EXPECT_EQ((std::vector<int>{texels[at], texels[at + 1], texels[at + 2], texels[at + 3]}),
                  (std::vector<int>(4, c.value)))
            << "row " << c.row << " column " << c.column;
    }
    int brightest = 0;
    for (uint8_t v : texels) brightest = v > brightest ? v : brightest;
    EXPECT_EQ(brightest, 254);
    glDeleteTextures(1, &blob);
}

}  // namespace
