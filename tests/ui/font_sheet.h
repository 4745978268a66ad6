// A test font sheet whose cells can be told apart in read-back pixels, and
// readers that turn drawn glyphs back into cell numbers. Every texel is
// opaque: red names the cell's column, green its row, and blue the quadrant
// of the cell, so a glyph drawn upside down or mirrored shows.
#pragma once
#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/gl_window.h"

namespace fontsheet {

constexpr int kSheetSize = 128;  // texels
constexpr int kNothing = -1;     // no glyph drawn at a pixel

// Blue of the four quadrants of every cell.
constexpr int kTopLeft = 255;
constexpr int kTopRight = 170;
constexpr int kBottomLeft = 85;
constexpr int kBottomRight = 40;

inline GLuint makeSheet() {
    std::vector<uint8_t> texels(kSheetSize * kSheetSize * 4);
    for (int ty = 0; ty < kSheetSize; ++ty) {
        // glTexImage2D takes the bottom row first; cell row 0 lies at the top.
        const int fromTop = kSheetSize - 1 - ty;
        const int row = fromTop / 16, cy = fromTop % 16;
        for (int tx = 0; tx < kSheetSize; ++tx) {
            const int column = tx / 8, cx = tx % 8;
            uint8_t* t = &texels[(ty * kSheetSize + tx) * 4];
            t[0] = static_cast<uint8_t>(column * 16 + 8);
            t[1] = static_cast<uint8_t>(row * 32 + 16);
            t[2] = static_cast<uint8_t>(cy < 8 ? (cx < 4 ? kTopLeft : kTopRight)
                                               : (cx < 4 ? kBottomLeft : kBottomRight));
            t[3] = 255;
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSheetSize, kSheetSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

// The one sheet of a test program.
inline GLuint sheet() {
    static GLuint name = makeSheet();
    return name;
}

// Pixel colour with y counted from the top edge, as the text positions are.
inline testgl::Rgba pixelFromTop(int x, int rowFromTop, int windowHeight) {
    return testgl::pixelAt(x, windowHeight - 1 - rowFromTop);
}

// Cell index 0..127 of the glyph at a pixel (black background: kNothing).
inline int cellAt(int x, int rowFromTop, int windowHeight) {
    const testgl::Rgba p = pixelFromTop(x, rowFromTop, windowHeight);
    if (p.b == 0) return kNothing;
    return (p.g / 32) * 16 + p.r / 16;
}

// Reads count glyphs of a text drawn at (x, bottom) with the given size, by
// sampling each glyph's upper middle; undrawn places read as spaces and
// cells read as their codes 32..159.
inline std::string readText(int x, int bottom, float size, int count, int windowHeight) {
    const int advance = static_cast<int>(size * 0.45f);
    const int insetX = static_cast<int>(size * 0.5f * 0.4f);
    const int row = bottom - static_cast<int>(size * 0.7f);
    std::string text;
    for (int n = 0; n < count; ++n) {
        const int cell = cellAt(x + n * advance + insetX, row, windowHeight);
        text += static_cast<char>(cell == kNothing ? ' ' : cell + 32);
    }
    return text;
}

}  // namespace fontsheet
