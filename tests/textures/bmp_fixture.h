// Small BMP images for the texture tests: 24-bit files built in memory with
// a real header, written to a scratch folder that is removed afterwards.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_folders.h"

namespace bmpfix {

constexpr int kHeaderBytes = 54;

inline void putLittleEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A square bottom-up 24-bit BMP of side x side pixels, all black at first.
struct Image {
    explicit Image(int side) : side(side), bytes(kHeaderBytes + 3 * side * side, 0) {
        const uint32_t pixelBytes = 3u * side * side;
        bytes[0] = 'B';
        bytes[1] = 'M';
        putLittleEndian(bytes, 2, kHeaderBytes + pixelBytes, 4);  // file size
        putLittleEndian(bytes, 10, kHeaderBytes, 4);              // pixel data offset
        putLittleEndian(bytes, 14, 40, 4);                        // info header size
        putLittleEndian(bytes, 18, side, 4);                      // width
        putLittleEndian(bytes, 22, side, 4);                      // height, bottom-up
        putLittleEndian(bytes, 26, 1, 2);                         // planes
        putLittleEndian(bytes, 28, 24, 2);                        // bits per pixel
        putLittleEndian(bytes, 34, pixelBytes, 4);                // image size
        putLittleEndian(bytes, 38, 2835, 4);                      // 72 dpi
        putLittleEndian(bytes, 42, 2835, 4);
    }
    // fileRow counts stored rows, 0 being the first row in the file.
    void setPixel(int fileRow, int column, int red, int green, int blue) {
        size_t at = kHeaderBytes + 3 * (static_cast<size_t>(fileRow) * side + column);
        bytes[at] = static_cast<uint8_t>(blue);
        bytes[at + 1] = static_cast<uint8_t>(green);
        bytes[at + 2] = static_cast<uint8_t>(red);
    }
    void fill(int red, int green, int blue) {
        for (int k = 0; k < side; ++k)
            for (int j = 0; j < side; ++j) setPixel(k, j, red, green, blue);
    }
    int side;
    std::vector<uint8_t> bytes;
};

// An image whose every pixel differs from its neighbours in all channels.
inline Image patternImage(int side) {
    Image image(side);
    for (int k = 0; k < side; ++k)
        for (int j = 0; j < side; ++j)
            image.setPixel(k, j, (k * 5 + j * 3 + 1) & 0xff, (k * 7 + j + 2) & 0xff,
                           (k + j * 11 + 3) & 0xff);
    return image;
}

inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// A fresh folder under the system's temporary folder, removed on scope exit,
// and also when the test program ends before that (see scratch_folders.h).
struct ScratchFolder {
    ScratchFolder() : path(scratch::makeFolder(std::filesystem::temp_directory_path(), "pyrelux-tex-")) {}
    ~ScratchFolder() {
        if (!path.empty()) scratch::removeFolder(path);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

}  // namespace bmpfix
