// Text drawn with the generated font sheet in a real GL context reads right
// way up: bars, strokes and marks land where the glyphs have them.
#include <GL/gl.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/images/demo_image_files.h"
#include "tests/support/gl_window.h"
#include "textures/texture_table.h"
#include "ui/text_overlay.h"

namespace {

constexpr int kTextX = 200;     // pixels from the left edge
constexpr int kTextY = 400;     // pixels from the top edge down to the glyph bottom
constexpr float kSize = 96.0f;  // glyph height in pixels; the quad is half as wide
constexpr int kQuadWidth = 48;
constexpr int kLit = 100;

// Ink of one glyph drawn alone, over its quad; y = 0 at the quad's bottom.
struct GlyphInk {
    std::vector<uint8_t> pixels;  // RGBA, bottom row first
    bool lit(int x, int y) const { return pixels[(y * kQuadWidth + x) * 4] > kLit; }
    int litInRow(int y) const {
        int n = 0;
        for (int x = 0; x < kQuadWidth; ++x) {
            n += lit(x, y);
        }
        return n;
    }
};

class FontSheetText : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        const std::string path = images::buildImagePath("font.bmp");
        texture_ = loadBmpTexture(path.c_str(), 128, -1, 0, false);
        g_text.fontTexture = texture_;
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        std::copy(white, white + 4, g_text.textColour);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override { glDeleteTextures(1, &texture_); }

    GlyphInk draw(const char* text) {
        glClear(GL_COLOR_BUFFER_BIT);
        g_text.drawText(text, kTextX, kTextY, kSize);
        glFinish();
        const int bottom = testgl::kWindowHeight - kTextY;
        return GlyphInk{testgl::readPixels(kTextX, bottom, kQuadWidth, static_cast<int>(kSize))};
    }

    GLuint texture_ = 0;
};

// Where a glyph's ink must lie, as shares of the quad height from its
// bottom, and whether its top and bottom ink rows are wide bars.
struct GlyphShape {
    const char* name;
    const char* text;
    double lowest, highest;
    int wideTop, wideBottom;  // 1 wide bar, 0 narrow stroke, -1 either
};

const GlyphShape kShapes[] = {
    {"T", "T", 0.15, 0.85, 1, 0},
    {"L", "L", 0.15, 0.85, 0, 1},
    {"Underscore", "_", 0.0, 0.2, -1, -1},
    {"Apostrophe", "'", 0.5, 0.9, -1, -1},
    {"Hyphen", "-", 0.3, 0.65, -1, -1},
    {"y", "y", 0.0, 0.7, -1, -1},
};

void PrintTo(const GlyphShape& shape, std::ostream* out) { *out << '"' << shape.text << '"'; }

class GlyphOrientation : public FontSheetText,
                         public ::testing::WithParamInterface<GlyphShape> {};

TEST_P(GlyphOrientation, InkLiesWhereTheGlyphHasIt) {
    const GlyphShape shape = GetParam();
    const GlyphInk ink = draw(shape.text);
    int bottom = -1, top = -1, left = kQuadWidth, right = -1;
    for (int y = 0; y < static_cast<int>(kSize); ++y) {
        for (int x = 0; x < kQuadWidth; ++x) {
            if (ink.lit(x, y)) {
                bottom = bottom < 0 ? y : bottom;
                top = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(top, 0) << "nothing drawn for " << shape.text;
    EXPECT_GE(bottom, shape.lowest * kSize);
    EXPECT_LE(top, shape.highest * kSize);
    const int width = right - left + 1;
    if (shape.wideTop >= 0) {
        EXPECT_EQ(ink.litInRow(top - 2) * 10 > width * 6, shape.wideTop == 1) << "top of " << shape.text;
    }
    if (shape.wideBottom >= 0) {
        EXPECT_EQ(ink.litInRow(bottom + 2) * 10 > width * 6, shape.wideBottom == 1)
            << "bottom of " << shape.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphOrientation, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FontSheetText, LHasItsStemOnTheLeft) {
    const GlyphInk ink = draw("L");
    int leftHalf = 0, rightHalf = 0;
    for (int y = static_cast<int>(kSize * 0.5); y < static_cast<int>(kSize * 0.7); ++y) {
        for (int x = 0; x < kQuadWidth; ++x) {
            (x < kQuadWidth / 2 ? leftHalf : rightHalf) += ink.lit(x, y);
        }
    }
    EXPECT_GT(leftHalf, 0);
    EXPECT_EQ(rightHalf, 0);
}

// Each glyph's quad samples its cell 0.01 in from the cell's left edge and
// 0.01 down, where the sheet keeps black margins: linear filtering at the
// quad's edges then reads only black, and no stroke of the neighbouring
// cell to the left or above bleeds in along them.
TEST_F(FontSheetText, NoNeighbouringInkAlongAGlyphsEdges) {
    for (int code = 33; code <= 126; ++code) {
        const char text[] = {static_cast<char>(code), '\0'};
        const GlyphInk ink = draw(text);
        const int top = static_cast<int>(kSize) - 1;
        int edgeInk = 0;
        for (int y = 0; y <= top; ++y) edgeInk += ink.pixels[y * kQuadWidth * 4] > 0;
        for (int x = 0; x < kQuadWidth; ++x) edgeInk += ink.pixels[(top * kQuadWidth + x) * 4] > 0;
        EXPECT_EQ(edgeInk, 0) << "'" << text << "': lit pixels on the left column and top row";
    }
}

TEST_F(FontSheetText, NewlineAndSpaceDrawNothing) {
    for (const char* text : {"\n", " "}) {
        const GlyphInk ink = draw(text);
        int lit = 0;
        for (int y = 0; y < static_cast<int>(kSize); ++y) {
            lit += ink.litInRow(y);
        }
        EXPECT_EQ(lit, 0) << int(text[0]);
    }
}

}  // namespace
