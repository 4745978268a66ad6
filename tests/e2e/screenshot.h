// A captured picture of the screen as plain RGB bytes, and writing it as a
// PPM file for looking at a failing run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
    int r, g, b;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // row 0 is the top of the screen

    bool empty() const { return rgb.empty(); }
    Rgb at(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Writes a binary PPM (P6); false on an I/O error.
bool savePpm(const Image& image, const std::string& path);

}  // namespace e2e
