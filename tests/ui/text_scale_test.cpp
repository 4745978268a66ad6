// Text at the HiDPI text scale, read back as pixels: the help screen's
// advance and line step at scales 1 to 3, and the message line and the
// readouts kept inside a 512 x 512 window at scale 2.
#include <GL/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_clock.h"
#include "app/window.h"
#include "tests/support/gl_window.h"
#include "tests/ui/font_sheet.h"
#include "ui/help_screen.h"
#include "ui/text_overlay.h"

namespace {

class TextScaleTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        g_text.fontTexture = fontsheet::sheet();
        g_text.recordMessage = 1;
        g_text.resetPosition();
        g_text.messageExpiry = 0.0;
    }
    void TearDown() override { g_textScale = 1; }
    void useWindow(int width, int height) {
        ASSERT_TRUE(testgl::resizeWindow(width, height));
        g_windowWidth = width;
        g_windowHeight = height;
        glClear(GL_COLOR_BUFFER_BIT);
        testgl::clearGlErrors();
    }
};

// Where each run of one cell begins along a row. Glyph cells overlap their
// neighbours by a little, and the one drawn later covers the overlap, so a
// glyph's first pixel is its own.
std::vector<int> runStarts(int cell, int row, int width, int height) {
    std::vector<int> starts;
    bool inside = false;
    for (int x = 0; x < width; ++x) {
        const int here = fontsheet::cellAt(x, row, height);
        if (here == cell && !inside) starts.push_back(x);
        inside = here == cell;
    }
    return starts;
}

// Where the upper half of a cell's glyph begins down a column: a glyph
// drawn under another of the same cell shows where its top half starts.
std::vector<int> glyphTops(int cell, int x, int height) {
    std::vector<int> tops;
    bool inside = false;
    for (int y = 0; y < height; ++y) {
        const int blue = fontsheet::pixelFromTop(x, y, height).b;
        const bool upper = fontsheet::cellAt(x, y, height) == cell &&
                           (blue == fontsheet::kTopLeft || blue == fontsheet::kTopRight);
        if (upper && !inside) tops.push_back(y);
        inside = upper;
    }
    return tops;
}

struct HelpScaleCase {
    int scale;
    int advance;   // pixels from one glyph to the next
    int lineStep;  // pixels from one line to the next
};

// The advance is the size times 0.45, truncated: 18 N x 0.45.
const HelpScaleCase kHelpScales[] = {{1, 8, 17}, {2, 16, 34}, {3, 24, 51}};

TEST_F(TextScaleTest, HelpScreenAdvanceAndLineStepGrowWithTheScale) {
    constexpr int kHeight = 768;
    for (const HelpScaleCase& c : kHelpScales) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        useWindow(1024, kHeight);
        g_textScale = c.scale;
        drawHelpScreen();
        const int lineX = 30 * c.scale;
        // The title keeps its place at 9 % of the height; its left edge and
        // size are scaled.
        EXPECT_EQ(fontsheet::readText(20 * c.scale, 69, 30.0f * c.scale, 7, kHeight), "Pyrelux");

        // The first line of the first block: the advance between its second,
        // third and fourth glyphs, which stand nowhere else on that line.
        const int firstBottom = 69 + static_cast<int>(17 * c.scale * 1.4);
        const int glyphRow = firstBottom - 9 * c.scale;
        std::vector<int> lefts;
        constexpr int kFirstGlyphAt = 1;
        for (char glyph : std::string("pec")) {
            const std::vector<int> s = runStarts(glyph - 32, glyphRow, 1024, kHeight);
            ASSERT_EQ(s.size(), 1u) << "glyph " << glyph;
            lefts.push_back(s[0]);
        }
        EXPECT_EQ(lefts[0], lineX + kFirstGlyphAt * c.advance);
        for (size_t n = 1; n < lefts.size(); ++n) EXPECT_EQ(lefts[n] - lefts[n - 1], c.advance);

        // Lines 2, 4, 5 and 6 of the second block have an 's' fifth:
        // "  unshifted" and three "    shift". Down the column through it,
        // the glyphs' tops lie 2, 1 and 1 line steps apart.
        const int column = lineX + 4 * c.advance + c.scale * 2;
        const std::vector<int> tops = glyphTops('s' - 32, column, kHeight);
        ASSERT_EQ(tops.size(), 4u) << ::testing::PrintToString(tops);
        const int linesAfterFirst[] = {0, 2, 3, 4};
        for (size_t n = 1; n < tops.size(); ++n)
            EXPECT_EQ(tops[n] - tops[0], linesAfterFirst[n] * c.lineStep) << "line " << n;
        EXPECT_EQ(fontsheet::readText(lineX, tops[0] + 18 * c.scale, 18.0f * c.scale, 11, kHeight),
                  "  unshifted");
        EXPECT_EQ(fontsheet::readText(lineX, tops[3] + 18 * c.scale, 18.0f * c.scale, 9, kHeight),
                  "    shift");
    }
}

TEST_F(TextScaleTest, AtScaleTwoTheMessageLineAndReadoutsStayInA512PixelWindow) {
    constexpr int kSide = 512;
    useWindow(kSide, kSide);
    g_textScale = 2;
    g_elapsedMs = 5000;
    g_text.showMessage("Universe On");
    g_text.drawFrameRate(60);
    // The readout from 512 - 240: its last glyph, 40 x 20 pixels, ends at
    // 272 + 12 x 18 + 20 = 508.
    EXPECT_EQ(fontsheet::readText(20, 50, 40.0f, 12, kSide), "Universe On ");
    EXPECT_EQ(fontsheet::readText(272, 50, 40.0f, 13, kSide), " 60 Frame/Sec");
    EXPECT_EQ(fontsheet::cellAt(500, 30, kSide), 'c' - 32);
    EXPECT_NE(fontsheet::cellAt(507, 30, kSide), fontsheet::kNothing);
    for (int x : {0, 19, 509, 511}) EXPECT_EQ(fontsheet::cellAt(x, 30, kSide), fontsheet::kNothing) << x;
    // The glyphs' tops, 40 pixels above their bottom at 50, are inside too.
    EXPECT_EQ(fontsheet::cellAt(25, 10, kSide), 'U' - 32);
    EXPECT_EQ(fontsheet::cellAt(25, 9, kSide), fontsheet::kNothing);

    // A later frame draws the pending message where it was, as large.
    glClear(GL_COLOR_BUFFER_BIT);
    g_text.drawMessage();
    EXPECT_EQ(fontsheet::readText(20, 50, 40.0f, 12, kSide), "Universe On ");
}

TEST_F(TextScaleTest, TheErrorLineKeepsItsShareOfTheWidthAndGrows) {
    constexpr int kSide = 512;
    useWindow(kSide, kSide);
    g_textScale = 2;
    g_elapsedMs = 5000;
    glEnable(0x1234);  // no such capability
    g_text.drawGlError();
    // From 40 % of 512, on the scaled message row.
    EXPECT_EQ(fontsheet::readText(204, 50, 40.0f, 6, kSide), "OpenGL");
}

}  // namespace
