// Pixel counting over screenshot regions for the end-to-end checks.
#include "pixel_checks.h"

#include <algorithm>
#include <cstdlib>

namespace e2e {
namespace {

constexpr int kWhiteLevel = 216;
// The spread is the brightest channel minus the darkest, so a small value means a nearly
// colourless pixel.
constexpr int kGreyMaxSpread = 40;
constexpr int kOrangeMinRed = 60;
constexpr int kOrangeMargin = 12;
constexpr int kPlanetMinLevel = 40;
constexpr int kPlanetMargin = 15;
constexpr int kBlockSide = 16;

int maxOf(const Rgb& p) { return std::max({p.r, p.g, p.b}); }
int minOf(const Rgb& p) { return std::min({p.r, p.g, p.b}); }

}  // namespace

bool isWhite(const Rgb& p) { return minOf(p) >= kWhiteLevel; }

// The level is captured by value, so the returned test stays valid after this call ends. With
// level 100, (140, 100, 110) passes at a spread of exactly 40, and (141, 100, 110) fails.
PixelTest isGreyAtLeast(int level) {
    return [level](const Rgb& p) { return minOf(p) >= level && maxOf(p) - minOf(p) <= kGreyMaxSpread; };
}

PixelTest isLitAtLeast(int level) {
    return [level](const Rgb& p) { return maxOf(p) >= level; };
}

bool isOrange(const Rgb& p) {
    // Green needs only half the margin over blue: (100, 80, 70) passes, since 100 > 92 and 80 >
    // 76.
    return p.r >= kOrangeMinRed && p.r > p.g + kOrangeMargin && p.g > p.b + kOrangeMargin / 2;
}

bool isPlanetColour(const Rgb& p) {
    int top = std::max(p.g, p.b);
    return top >= kPlanetMinLevel && top > p.r + kPlanetMargin;
}

Rect clip(const Image& image, Rect r) {
    // A rectangle wholly outside the image comes back with an end at or before its start. The
    // scans here then run zero times, so they need no separate check for emptiness.
    return {std::max(0, r.x0), std::max(0, r.y0), std::min(image.width, r.x1), std::min(image.height, r.y1)};
}

int countPixels(const Image& image, Rect r, const PixelTest& test) {
    r = clip(image, r);
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) n += test(image.at(x, y)) ? 1 : 0;
    return n;
}

int countSolid(const Image& image, Rect r, const PixelTest& test) {
    r = clip(image, {r.x0, r.y0, r.x1, r.y1});
    // Keeping one pixel away from the image's border means every neighbour read below exists.
    // Neighbours may still lie outside r.
    r = {std::max(r.x0, 1), std::max(r.y0, 1), std::min(r.x1, image.width - 1), std::min(r.y1, image.height - 1)};
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            bool solid = true;
            for (int dy = -1; dy <= 1 && solid; ++dy)
                for (int dx = -1; dx <= 1 && solid; ++dx) solid = test(image.at(x + dx, y + dy));
            n += solid ? 1 : 0;
        }
    }
    return n;
}

std::optional<std::pair<int, int>> rowSpan(const Image& image, Rect r, const PixelTest& test, int minPerRow) {
    r = clip(image, r);
    std::optional<std::pair<int, int>> span;
    for (int y = r.y0; y < r.y1; ++y) {
        if (countPixels(image, {r.x0, y, r.x1, y + 1}, test) < minPerRow) continue;
        // Only the first passing row sets the start, while each later one moves the end. Rows
        // between them may fail: passing rows 40 and 60 alone give {40, 60}.
        if (!span) span = std::make_pair(y, y);
        span->second = y;
    }
    return span;
}

int countRows(const Image& image, Rect r, const PixelTest& test, int minPerRow) {
    r = clip(image, r);
    int rows = 0;
    for (int y = r.y0; y < r.y1; ++y) rows += countPixels(image, {r.x0, y, r.x1, y + 1}, test) >= minPerRow ? 1 : 0;
    return rows;
}

std::optional<int> leftmostColumn(const Image& image, Rect r, const PixelTest& test, int minPerColumn) {
    r = clip(image, r);
    for (int x = r.x0; x < r.x1; ++x)
        if (countPixels(image, {x, r.y0, x + 1, r.y1}, test) >= minPerColumn) return x;
    return std::nullopt;
}

int countDifferent(const Image& a, const Image& b, int minDelta) {
    // Captures of different sizes can't be compared pixel by pixel, so every pixel of a counts as
    // different.
    if (a.width != b.width || a.height != b.height) return a.width * a.height;
    int n = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        bool differs = false;
        // The bytes are promoted to int before subtracting, so a negative difference is kept and
        // abs works. A difference equal to minDelta doesn't count.
        for (size_t c = 0; c < 3; ++c) differs = differs || std::abs(a.rgb[i + c] - b.rgb[i + c]) > minDelta;
        n += differs ? 1 : 0;
    }
    return n;
}

DenseArea findDenseArea(const Image& image, Rect r, const PixelTest& test, int minPerBlock) {
    r = clip(image, r);
    DenseArea area;
    double sumX = 0, sumY = 0;
    // The grid starts at the clipped corner, and only whole blocks are examined. A width of 100
    // gives six blocks covering 96 columns; the last four are ignored.
    for (int by = r.y0; by + kBlockSide <= r.y1; by += kBlockSide) {
        for (int bx = r.x0; bx + kBlockSide <= r.x1; bx += kBlockSide) {
            Rect block{bx, by, bx + kBlockSide, by + kBlockSide};
            if (countPixels(image, block, test) < minPerBlock) continue;
            ++area.blocks;
            for (int y = block.y0; y < block.y1; ++y) {
                for (int x = block.x0; x < block.x1; ++x) {
                    // Only passing pixels in dense blocks are weighed, so scattered ones elsewhere
                    // don't pull the centroid.
                    if (!test(image.at(x, y))) continue;
                    ++area.pixels;
                    sumX += x;
                    sumY += y;
                }
            }
        }
    }
    // Without passing pixels the centroid stays at (0, 0), so callers must check the pixel count
    // before using it.
    if (area.pixels > 0) {
        area.cx = sumX / area.pixels;
        area.cy = sumY / area.pixels;
    }
    return area;
}

Image crop(const Image& screen, int x, int y, int width, int height) {
    Image out;
    out.width = width;
    out.height = height;
    // The zero fill supplies the black for parts off the screen, which the loops below skip. With
    // x = -10, columns 0 to 9 stay black and column 10 takes screen column 0.
    out.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    for (int row = 0; row < height; ++row) {
        int sy = y + row;
        if (sy < 0 || sy >= screen.height) continue;
        for (int col = 0; col < width; ++col) {
            int sx = x + col;
            if (sx < 0 || sx >= screen.width) continue;
            const uint8_t* src = &screen.rgb[(static_cast<size_t>(sy) * screen.width + sx) * 3];
            uint8_t* dst = &out.rgb[(static_cast<size_t>(row) * width + col) * 3];
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    return out;
}

}  // namespace e2e
