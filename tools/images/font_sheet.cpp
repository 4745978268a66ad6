// FreeType rasterisation of the printable ASCII codes into the font sheet
// cells, each glyph on a common baseline inside the part of its cell that
// the text drawing actually shows.
#include "tools/images/font_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace {

// Em size in 26.6 fixed point pixels: 9 wide keeps the widest glyphs (W, w,
// R, _) within the six visible columns; 13 high gives capitals of 9 rows.
constexpr FT_F26Dot6 kEmWidth = 9 * 64;
constexpr FT_F26Dot6 kEmHeight = 13 * 64;
constexpr FT_UInt kPixelsPerInchAtOnePointPerPixel = 72;
// First cell row below the baseline; rows 13 to 15 hold the descenders.
constexpr int kBaselineRow = 13;
// Strokes are thickened sideways, in 26.6 pixels: one-pixel stems would fade
// to grey once the sheet is blended and magnified. The widest glyphs (W, M)
// take the strongest step that still fits their six columns.
constexpr FT_Pos kEmboldenSteps[] = {24, 16, 8, 0};
// Coverage is lifted slightly: the glyphs are later blended with their own
// brightness as alpha, which would otherwise thin the anti-aliased edges.
constexpr double kCoverageGamma = 0.8;

struct GlyphWindow {
    int left, top, right, bottom;  // cell pixels, right and bottom exclusive
};
constexpr GlyphWindow kWindow = {kFontBlankLeftColumns, kFontBlankTopRows, kFontCellWidth,
                                 kFontCellHeight};

double liftedCoverage(unsigned char coverage) {
    return std::pow(coverage / 255.0, kCoverageGamma);
}

// Column of the glyph's left edge in the cell: the font's own placement,
// moved inward when it would leave the window.
int glyphLeftColumn(const FT_GlyphSlot glyph) {
    const int width = static_cast<int>(glyph->bitmap.width);
    int left = kWindow.left + glyph->bitmap_left;
    left = std::min(left, kWindow.right - width);
    return std::max(left, kWindow.left);
}

bool fitsWindow(const FT_GlyphSlot glyph) {
    const int top = kBaselineRow - glyph->bitmap_top;
    return top >= kWindow.top && top + static_cast<int>(glyph->bitmap.rows) <= kWindow.bottom &&
           static_cast<int>(glyph->bitmap.width) <= kWindow.right - kWindow.left;
}

void placeGlyph(int code, const FT_GlyphSlot glyph, RgbImage& sheet) {
    const FT_Bitmap& bitmap = glyph->bitmap;
    const int top = kBaselineRow - glyph->bitmap_top;
    const int left = glyphLeftColumn(glyph);
    const int index = code - kFontFirstCode;
    const int cellTop = index / kFontSheetColumns * kFontCellHeight;
    const int cellLeft = index % kFontSheetColumns * kFontCellWidth;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        for (unsigned x = 0; x < bitmap.width; ++x) {
            const uint8_t v = toByte(liftedCoverage(bitmap.buffer[y * bitmap.pitch + x]));
            sheet.at(cellTop + top + y, cellLeft + left + x) = Rgb{v, v, v};
        }
    }
}

// Loads and renders one glyph, thickened by the given step; false on a
// FreeType failure.
bool renderGlyph(FT_Face face, int code, FT_Pos embolden) {
    return FT_Load_Char(face, code, FT_LOAD_DEFAULT) == 0 &&
           face->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
           FT_Outline_EmboldenXY(&face->glyph->outline, embolden, 0) == 0 &&
           FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0 &&
           face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
}

bool drawGlyph(FT_Face face, int code, RgbImage& sheet) {
    for (FT_Pos embolden : kEmboldenSteps) {
        if (!renderGlyph(face, code, embolden)) {
            std::fprintf(stderr, "cannot render glyph %d\n", code);
            return false;
        }
        if (fitsWindow(face->glyph)) {
            placeGlyph(code, face->glyph, sheet);
            return true;
        }
    }
    std::fprintf(stderr, "glyph '%c' (%ux%u) does not fit its cell\n", code,
                 face->glyph->bitmap.width, face->glyph->bitmap.rows);
    return false;
}

bool renderGlyphs(FT_Face face, RgbImage& sheet) {
    if (FT_Set_Char_Size(face, kEmWidth, kEmHeight, kPixelsPerInchAtOnePointPerPixel,
                         kPixelsPerInchAtOnePointPerPixel) != 0) {
        std::fprintf(stderr, "cannot size the font\n");
        return false;
    }
    for (int code = kFontFirstCode + 1; code <= kFontLastGlyphCode; ++code) {
        if (!drawGlyph(face, code, sheet)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool makeFontSheet(const std::string& fontPath, RgbImage& sheet) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "cannot start FreeType\n");
        return false;
    }
    FT_Face face;
    bool done = false;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "cannot read the font %s\n", fontPath.c_str());
    } else {
        done = renderGlyphs(face, sheet);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return done;
}
