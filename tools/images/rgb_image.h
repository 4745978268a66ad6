// A square 8-bit RGB picture held top row first, the working canvas of every
// image the generator makes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

struct RgbImage {
    explicit RgbImage(int sideLength)
        : side(sideLength), pixels(static_cast<size_t>(sideLength) * sideLength, Rgb{0, 0, 0}) {}

    // row 0 is the top of the picture, column 0 its left edge
    Rgb& at(int row, int column) { return pixels[static_cast<size_t>(row) * side + column]; }
    const Rgb& at(int row, int column) const {
        return pixels[static_cast<size_t>(row) * side + column];
    }

    int side;
    std::vector<Rgb> pixels;
};

// Rounds a 0..1 intensity (clamped) to a byte.
uint8_t toByte(double value);
// Colour from three 0..1 channels.
Rgb toRgb(double red, double green, double blue);
