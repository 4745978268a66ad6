// Reading the generated pictures for the image tests: whole files, and
// their texels decoded the way the program decodes them.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "textures/bmp_decode.h"

namespace images {

// Alpha arguments the program loads the pictures with.
constexpr int kMeanBrightnessAlpha = -1;  // font and smoke
constexpr int kOpaqueAlpha = 255;         // planet and moon

inline std::string buildImagePath(const std::string& name) {
    return std::string(PYRELUX_IMAGE_DIR) + "/" + name;
}

inline std::vector<unsigned char> readWholeFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return bytes;
    }
    unsigned char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
    return bytes;
}

struct Texel {
    int r, g, b, a;
};

// Texels as the loader makes them: texture row 0 (t = 0) first.
struct DecodedImage {
    int side = 0;
    std::vector<unsigned char> texels;

    Texel at(int textureRow, int column) const {
        const unsigned char* p = &texels[(static_cast<size_t>(textureRow) * side + column) * 4];
        return Texel{p[0], p[1], p[2], p[3]};
    }
    // Row 0 is the top row as the text drawing shows it (t rises up the
    // screen there): the highest t.
    Texel onScreen(int rowFromTop, int column) const { return at(side - 1 - rowFromTop, column); }
};

inline DecodedImage decodeBuiltImage(const std::string& name, int side, int alpha) {
    const std::vector<unsigned char> bytes = readWholeFile(buildImagePath(name));
    DecodedImage image;
    image.side = side;
    image.texels.assign(static_cast<size_t>(side) * side * 4, 0);
    decodeBmpTexels(bytes.data(), bytes.size(), side, alpha, 0, image.texels.data());
    return image;
}

inline int brightness(const Texel& t) { return (t.r + t.g + t.b) / 3; }

}  // namespace images
