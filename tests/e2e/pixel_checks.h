// Measurements on screenshots: counting pixels of a kind in a rectangle,
// solid (non-isolated) pixels, the rows a feature spans, and differences
// between two captures. Thresholds are chosen by the tests.
#pragma once
#include <functional>
#include <optional>
#include <utility>

#include "screenshot.h"

namespace e2e {

// Half-open rectangle [x0, x1) x [y0, y1) in screen pixels, y from the top.
struct Rect {
    int x0, y0, x1, y1;
};

using PixelTest = std::function<bool(const Rgb&)>;

// Text drawn in white: every channel at least 216, above the brightest star
// colour (0.8 of full scale).
bool isWhite(const Rgb& p);
// A grey at least `level` bright with little colour: faded white text.
PixelTest isGreyAtLeast(int level);
// Any channel at least `level`.
PixelTest isLitAtLeast(int level);
// The particle glow: red clearly above green, green clearly above blue.
bool isOrange(const Rgb& p);
// Ocean blue or land green clearly above red, as on the planet's texture.
bool isPlanetColour(const Rgb& p);

int countPixels(const Image& image, Rect r, const PixelTest& test);
// Pixels that pass together with all eight neighbours: parts of strokes or
// areas, never isolated points.
int countSolid(const Image& image, Rect r, const PixelTest& test);
// First and last row of r holding at least minPerRow passing pixels.
std::optional<std::pair<int, int>> rowSpan(const Image& image, Rect r, const PixelTest& test, int minPerRow);
// Rows of r holding at least minPerRow passing pixels: lines of text.
int countRows(const Image& image, Rect r, const PixelTest& test, int minPerRow);
// Leftmost column of r holding at least minPerColumn passing pixels.
std::optional<int> leftmostColumn(const Image& image, Rect r, const PixelTest& test, int minPerColumn);
// Pixels whose channels differ by more than minDelta in any channel.
int countDifferent(const Image& a, const Image& b, int minDelta);
// Rectangle clipped to the image.
Rect clip(const Image& image, Rect r);

// Areas such as the planet, told from scattered stars: the 16 x 16 blocks
// of a grid over r that hold at least minPerBlock passing pixels.
struct DenseArea {
    int blocks = 0;
    int pixels = 0;          // passing pixels inside those blocks
    double cx = 0, cy = 0;   // their centroid
};
DenseArea findDenseArea(const Image& image, Rect r, const PixelTest& test, int minPerBlock);

// The part of a screen capture covered by a window (black where the window
// lies off the screen).
Image crop(const Image& screen, int x, int y, int width, int height);

}  // namespace e2e
