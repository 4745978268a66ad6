// The font sheet's layout: which cells hold glyphs, the black margins that
// the text drawing's shifted sampling window needs, and a common baseline.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "tests/images/demo_image_files.h"

namespace {

using images::DecodedImage;
using images::Texel;

constexpr int kSheetSide = 128;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kColumns = 16;
constexpr int kCellCount = 128;  // codes 32 to 159
constexpr int kInk = 96;         // brightness of a clearly drawn stroke texel

const DecodedImage& sheet() {
    static const DecodedImage image =
        images::decodeBuiltImage("font.bmp", kSheetSide, images::kMeanBrightnessAlpha);
    return image;
}

// (x, y) inside cell `index`, y = 0 at the cell's top as the text shows it.
Texel cellTexel(int index, int x, int y) {
    return sheet().onScreen(index / kColumns * kCellHeight + y, index % kColumns * kCellWidth + x);
}

int cellPeak(int index) {
    int peak = 0;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            peak = std::max(peak, cellTexel(index, x, y).a);
        }
    }
    return peak;
}

TEST(FontSheet, EveryPrintableCodeHasAGlyph) {
    for (int code = 33; code <= 126; ++code) {
        EXPECT_GT(cellPeak(code - 32), kInk) << "code " << code << " '" << char(code) << "'";
    }
}

TEST(FontSheet, SpaceAndCodes128To159AreBlack) {
    EXPECT_EQ(cellPeak(0), 0);
    for (int code = 128; code <= 159; ++code) {
        EXPECT_EQ(cellPeak(code - 32), 0) << "code " << code;
    }
}

TEST(FontSheet, TwoLeftColumnsAndTwoTopRowsOfEveryCellAreBlack) {
    for (int index = 0; index < kCellCount; ++index) {
        for (int y = 0; y < kCellHeight; ++y) {
            for (int x = 0; x < kCellWidth; ++x) {
                if (x >= 2 && y >= 2) {
                    continue;
                }
                const Texel t = cellTexel(index, x, y);
                EXPECT_EQ(t.r + t.g + t.b, 0) << "cell " << index << " at " << x << "," << y;
            }
        }
    }
}

// The texels that linear filtering reads across a quad spanning texture
// coordinates [from, from + span] along one axis: [first, last], and the
// texels whose centres lie inside the quad, [firstWhole, lastWhole].
struct Footprint {
    int first, last, firstWhole, lastWhole;
};

Footprint footprint(float from, float span) {
    const double a = from * kSheetSide - 0.5, b = (from + span) * kSheetSide - 0.5;
    return Footprint{int(std::floor(a)), int(std::floor(b)) + 1, int(std::ceil(a)),
                     int(std::floor(b))};
}

int wrap(int texel) { return (texel % kSheetSide + kSheetSide) % kSheetSide; }

// Every texel a glyph quad reads must either be one its own glyph may use in
// full (its centre inside the quad, within its own cell) or be black, so that
// no glyph is cut and no neighbour bleeds in. Coordinates as the text drawing
// computes them.
TEST(FontSheet, GlyphQuadsReadNoInkOutsideTheirOwnWholeTexels) {
    for (int index = 0; index < kCellCount; ++index) {
        const int i = index % kColumns, j = index / kColumns;
        const float s0 = i * 0.0625f + 0.01f;
        const float t0 = 0.875f - j * 0.125f - 0.01f;
        const Footprint across = footprint(s0, 0.0625f), up = footprint(t0, 0.125f);
        for (int row = up.first; row <= up.last; ++row) {
            for (int column = across.first; column <= across.last; ++column) {
                const int r = wrap(row), c = wrap(column);
                const bool ownCell = c / kCellWidth == i && (kSheetSide - 1 - r) / kCellHeight == j;
                const bool whole = row >= up.firstWhole && row <= up.lastWhole &&
                                   column >= across.firstWhole && column <= across.lastWhole;
                if (ownCell && whole) {
                    continue;
                }
                EXPECT_EQ(sheet().at(r, c).a, 0)
                    << "quad of cell " << index << " reads ink at texel row " << r << " column " << c;
            }
        }
    }
}

// Lowest and highest cell rows (0 at the top) holding ink of a glyph.
struct InkRows {
    int top, bottom;
};

InkRows inkRows(char code) {
    InkRows rows{kCellHeight, -1};
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            if (cellTexel(code - 32, x, y).a > kInk) {
                rows.top = std::min(rows.top, y);
                rows.bottom = std::max(rows.bottom, y);
            }
        }
    }
    return rows;
}

TEST(FontSheet, GlyphsStandOnOneBaselineWithDescendersBelowIt) {
    const char* flatCapitals = "ABDEFHIKLMNPRTVXYZ";
    const InkRows reference = inkRows('H');
    for (const char* c = flatCapitals; *c; ++c) {
        EXPECT_EQ(inkRows(*c).bottom, reference.bottom) << "'" << *c << "' bottom";
        EXPECT_EQ(inkRows(*c).top, reference.top) << "'" << *c << "' top";
    }
    for (const char* c = "nmxz"; *c; ++c) {
        EXPECT_EQ(inkRows(*c).bottom, reference.bottom) << "'" << *c << "'";
        EXPECT_GT(inkRows(*c).top, reference.top) << "'" << *c << "' is lower than a capital";
    }
    for (const char* c = "gjpqy"; *c; ++c) {
        EXPECT_GT(inkRows(*c).bottom, reference.bottom + 1) << "'" << *c << "' descends";
    }
    EXPECT_GE(reference.bottom - reference.top, 7) << "capitals are tall enough to read";
}

}  // namespace
