// Uncompressed 24-bit BMP output: BITMAPFILEHEADER and BITMAPINFOHEADER with
// a positive height, then the pixel rows without padding at these sides.
#include "tools/images/bmp_writer.h"

#include <cstdio>

namespace {

constexpr int kBitsPerPixel = 24;
constexpr int kBytesPerPixel = 3;
constexpr int kPixelsPerMetre = 2835;  // 72 dots per inch

void putLittleEndian(std::string& out, uint32_t value, int byteCount) {
    for (int i = 0; i < byteCount; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Rows of 24-bit pixels are padded to whole 4-byte words.
int rowBytes(int side) { return (side * kBytesPerPixel + 3) / 4 * 4; }

void putHeader(std::string& out, int side) {
    const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes(side)) * side;
    const uint32_t dataOffset = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;
    out += "BM";
    putLittleEndian(out, dataOffset + pixelBytes, 4);  // file size
    putLittleEndian(out, 0, 4);                        // two reserved words
    putLittleEndian(out, dataOffset, 4);
    putLittleEndian(out, kBmpInfoHeaderBytes, 4);
    putLittleEndian(out, side, 4);  // width
    putLittleEndian(out, side, 4);  // height, positive
    putLittleEndian(out, 1, 2);     // planes
    putLittleEndian(out, kBitsPerPixel, 2);
    putLittleEndian(out, 0, 4);  // BI_RGB: uncompressed
    putLittleEndian(out, pixelBytes, 4);
    putLittleEndian(out, kPixelsPerMetre, 4);
    putLittleEndian(out, kPixelsPerMetre, 4);
    putLittleEndian(out, 0, 4);  // palette colours
    putLittleEndian(out, 0, 4);  // important colours
}

}  // namespace

std::string encodeBmp(const RgbImage& image, StoredRowOrder order) {
    std::string out;
    putHeader(out, image.side);
    const int padding = rowBytes(image.side) - image.side * kBytesPerPixel;
    for (int k = 0; k < image.side; ++k) {
        const int row = order == StoredRowOrder::TopRowFirst ? k : image.side - 1 - k;
        for (int column = 0; column < image.side; ++column) {
            const Rgb& p = image.at(row, column);
            out.push_back(static_cast<char>(p.b));
            out.push_back(static_cast<char>(p.g));
            out.push_back(static_cast<char>(p.r));
        }
        out.append(padding, '\0');
    }
    return out;
}

bool writeBmpFile(const std::string& path, const RgbImage& image, StoredRowOrder order) {
    const std::string bytes = encodeBmp(image, order);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
