// The font sheet: 16 x 8 cells of 8 x 16 pixels for the codes 32 to 159,
// rasterised from a TrueType font, white anti-aliased glyphs on black.
#pragma once
#include <string>

#include "tools/images/rgb_image.h"

constexpr int kFontSheetSide = 128;
constexpr int kFontCellWidth = 8;
constexpr int kFontCellHeight = 16;
constexpr int kFontSheetColumns = 16;
constexpr int kFontFirstCode = 32;  // the space, cell 0
constexpr int kFontLastGlyphCode = 126;
// The text drawing samples every cell through a window shifted 1.28 texels
// right and, on screen, down: the two left columns and the two top rows of
// each cell show at the edges of neighbouring glyphs, so they stay black.
constexpr int kFontBlankLeftColumns = 2;
constexpr int kFontBlankTopRows = 2;

// Renders the sheet with the picture's row 0 at the top as it appears on
// screen. Returns false (and says why on stderr) if the font cannot be read
// or a glyph does not fit its window.
bool makeFontSheet(const std::string& fontPath, RgbImage& sheet);
