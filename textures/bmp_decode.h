// Decoding the pixel bytes of a 24-bit BMP file into RGBA texels, apart
// from any GL call, so that it can be tested and fuzzed alone.
#pragma once
#include <cstddef>

constexpr int kBmpHeaderBytes = 54;

// Bytes that a side x side image takes in its file: the header and three
// bytes a pixel. The decoder reads no byte beyond them.
constexpr size_t bmpFileBytes(int side) {
    return kBmpHeaderBytes + static_cast<size_t>(3) * static_cast<size_t>(side) * static_cast<size_t>(side);
}

// Fills side * side * 4 bytes of texels (red, green, blue, alpha; texture
// row 0 first) from the bytes of a file. The file's first stored pixel row
// becomes texture row side - 1. Bytes past fileSize read as -1. alpha < 0:
// texel alpha is the mean of the three channels; otherwise alpha is 0 where
// all three channels are below keyThreshold and the low 8 bits of alpha
// elsewhere.
void decodeBmpTexels(const unsigned char* fileBytes, size_t fileSize, int side, int alpha,
                     int keyThreshold, unsigned char* texels);
