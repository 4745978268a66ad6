// Writing square pictures as uncompressed 24-bit BMP files with the usual
// 54-byte header, in either stored row order.
#pragma once
#include <string>

#include "tools/images/rgb_image.h"

constexpr int kBmpFileHeaderBytes = 14;
constexpr int kBmpInfoHeaderBytes = 40;

enum class StoredRowOrder {
    BottomRowFirst,  // the usual BMP order: a viewer shows the picture upright
    TopRowFirst,     // the picture's top row is the first stored row
};

// Bytes of the whole file: header, then 3 bytes (blue, green, red) a pixel.
std::string encodeBmp(const RgbImage& image, StoredRowOrder order);
// Writes encodeBmp's bytes to path; false if the file cannot be written.
bool writeBmpFile(const std::string& path, const RgbImage& image, StoredRowOrder order);
