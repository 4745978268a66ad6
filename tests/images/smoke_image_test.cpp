// The smoke puff: black border so that billboards show no square edge, a
// bright centre, and a fade that falls steadily from the centre outwards.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/images/demo_image_files.h"

namespace {

using images::DecodedImage;

// The side in pixels, handed to the decoder and used as the bound of the loops below, so the ring
// and border sums all follow from this one number.
constexpr int kSide = 128;
constexpr int kBlackBorder = 8;  // pixels from each edge with no light at all

// The image is decoded on the first call and kept in a local static; the per-texel calls in the
// loops then cost only a reference.
const DecodedImage& smoke() {
    static const DecodedImage image =
        images::decodeBuiltImage("smoke128.bmp", kSide, images::kMeanBrightnessAlpha);
    return image;
}

TEST(SmokeImage, BorderIsPureBlackAndTransparent) {
    int lit = 0;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            // With a side of 128 the border is rows and columns 0 to 7 and 120 to 127.
            const bool border = row < kBlackBorder || row >= kSide - kBlackBorder ||
                                column < kBlackBorder || column >= kSide - kBlackBorder;
            const images::Texel t = smoke().at(row, column);
            // The four channels are joined with OR, so a single non-zero one, alpha included,
            // counts the texel once.
            lit += border && (t.r | t.g | t.b | t.a) != 0;
        }
    }
    EXPECT_EQ(lit, 0);
}

TEST(SmokeImage, CentreIsBrightAndTextured) {
    double sum = 0.0, sumOfSquares = 0.0;
    // Covers rows and columns 52 to 75, which is 24 * 24 = 576 texels.
    const int from = kSide / 2 - 12, to = kSide / 2 + 12, count = (to - from) * (to - from);
    for (int row = from; row < to; ++row) {
        for (int column = from; column < to; ++column) {
            const int a = smoke().at(row, column).a;
            sum += a;
            sumOfSquares += a * a;
        }
    }
    const double mean = sum / count;
    // Standard deviation as the root of the mean square less the squared mean; a perfectly flat
    // centre would give 0.
    const double spread = std::sqrt(sumOfSquares / count - mean * mean);
    EXPECT_GT(mean, 150.0);
    EXPECT_GT(spread, 4.0) << "a flat centre looks like a disc, not smoke";
}

// Mean alpha over rings of one pixel width around the centre.
std::vector<double> ringMeans() {
    // The corner texels lie about 89.8 from the centre, so ring 89 is the highest index written
    // and kSide slots are enough.
    std::vector<double> sum(kSide, 0.0), count(kSide, 0.0);
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            // Measured from texel centres: columns 63 and 64 lie at -0.5 and +0.5, which keeps the
            // rings symmetric about the middle of an even-sided image.
            const double dx = column + 0.5 - kSide / 2.0, dy = row + 0.5 - kSide / 2.0;
            const int ring = static_cast<int>(std::sqrt(dx * dx + dy * dy));
            sum[ring] += smoke().at(row, column).a;
            count[ring] += 1.0;
        }
    }
    std::vector<double> means;
    // Rings from 64 on reach only into the corners and are dropped. Each ring kept holds texels,
    // ring 0 the middle four, so the division never meets a zero count.
    for (int ring = 0; ring < kSide / 2; ++ring) {
        means.push_back(sum[ring] / count[ring]);
    }
    return means;
}

TEST(SmokeImage, FadesSteadilyToBlackWellInsideTheBorder) {
    const std::vector<double> means = ringMeans();
    // The innermost rings average only a few texels, so the check starts at ring 6. The mean may
    // rise by up to 1.0 from one ring to the next, which leaves room for texture noise.
    for (size_t ring = 6; ring + 1 < means.size(); ++ring) {
        EXPECT_LE(means[ring + 1], means[ring] + 1.0) << "ring " << ring;
    }
    EXPECT_GT(means[20], 30.0) << "the puff fills a good part of the billboard";
    EXPECT_LT(means[48], 3.0) << "nearly black well before the edge";
}

}  // namespace
