// The planet and moon maps: seamless across the left and right edges, icy
// poles and plausible shares of sea and land on the planet, grey craters on
// the moon.
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/images/demo_image_files.h"

namespace {

using images::DecodedImage;
using images::Texel;

constexpr int kSide = 256;

// Decoded once, on the first call, and shared by the tests through a local static; moon() works
// the same way.
const DecodedImage& planet() {
    static const DecodedImage image =
        images::decodeBuiltImage("earth_256.bmp", kSide, images::kOpaqueAlpha);
    return image;
}

const DecodedImage& moon() {
    static const DecodedImage image =
        images::decodeBuiltImage("moon_merc_256.bmp", kSide, images::kOpaqueAlpha);
    return image;
}

// Sum of the absolute differences in red, green and blue, with alpha left out: (10, 20, 30)
// against (13, 18, 30) gives 3 + 2 + 0 = 5.
int channelDistance(const Texel& a, const Texel& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Mean colour distance between two columns, over all rows.
double columnDistance(const DecodedImage& image, int left, int right) {
    double sum = 0.0;
    for (int row = 0; row < kSide; ++row) {
        sum += channelDistance(image.at(row, left), image.at(row, right));
    }
    return sum / kSide;
}

// Holds the accessor function and not the image, so registering the cases decodes nothing; the
// file is read when a test first calls image().
struct MapCase {
    const char* name;
    const DecodedImage& (*image)();
};

// GoogleTest finds this overload by argument type and prints the map's name instead of the raw
// bytes of the struct.
void PrintTo(const MapCase& map, std::ostream* out) { *out << map.name; }

class SurfaceMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(SurfaceMapTest, LeftAndRightEdgesMeetLikeNeighbouringColumns) {
    const DecodedImage& image = GetParam().image();
    // Columns 255 and 0 become neighbours when the texture wraps round the sphere.
    const double seam = columnDistance(image, kSide - 1, 0);
    double inside = 0.0;
    // Samples the column pairs starting at 16, 32 and so on up to 224. That makes 14 pairs, the
    // same number as (256 - 32) / 16 in the division below, so the two must change together.
    for (int column = 16; column < kSide - 16; column += 16) {
        inside += columnDistance(image, column, column + 1);
    }
    inside /= (kSide - 32) / 16;
    // The limit scales with the map's own detail: if inside neighbours differ by 10 on average,
    // the seam must stay below 17.
    EXPECT_LT(seam, 1.6 * inside + 1.0) << "seam " << seam << " against " << inside;
    // A map of one colour would pass the seam check with a distance of 0; here it fails, since 0
    // is not greater than 0.
    EXPECT_GT(columnDistance(image, 0, kSide / 2), 3.0 * seam) << "the map is not flat";
}

INSTANTIATE_TEST_SUITE_P(Maps, SurfaceMapTest,
                         ::testing::Values(MapCase{"planet", planet}, MapCase{"moon", moon}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bright, and never warmer than neutral: blue must be at least as strong as red, which keeps pale
// sand out.
bool icy(const Texel& t) { return t.r > 190 && t.g > 190 && t.b > 200 && t.b >= t.r; }
// Cannot overlap with icy(), which needs red above 190 while this needs it below 120.
bool water(const Texel& t) { return t.b > t.r + 40 && t.b > t.g + 15 && t.r < 120; }

TEST(PlanetMap, BothPolesAreIcyWhite) {
    // t = 0 is the north pole; the sphere leaves the last rows of the
    // texture unmapped, so the south cap reaches well above the bottom.
    for (int row : {0, 1, 2, 3, 4, 5, 6, 7, kSide - 8, kSide - 4, kSide - 2, kSide - 1}) {
        int ice = 0;
        for (int column = 0; column < kSide; ++column) {
            ice += icy(planet().at(row, column));
        }
        EXPECT_EQ(ice, kSide) << "texture row " << row;
    }
}

TEST(PlanetMap, TemperateBeltHasSeaAndVariedLandInPlausibleShares) {
    int seaCount = 0, green = 0, dry = 0, ice = 0, total = 0;
    // Rows 51 to 203, about the middle three fifths of the map, so the polar caps stay out of the
    // shares.
    for (int row = kSide / 5; row < kSide * 4 / 5; ++row) {
        for (int column = 0; column < kSide; ++column) {
            const Texel t = planet().at(row, column);
            ++total;
            // Each texel falls into the first class that fits. One that fits none still counts in
            // total, so the shares may add up to less than 1.
            if (water(t)) {
                ++seaCount;
            } else if (icy(t)) {
                ++ice;
            } else if (t.g > t.r && t.g > t.b) {
                ++green;
            } else if (t.r > t.b + 30) {
                ++dry;  // deserts, steppes, mountains
            }
        }
    }
    const double sea = double(seaCount) / total, land = double(green + dry) / total;
    EXPECT_GT(sea, 0.5);
    EXPECT_LT(sea, 0.8);
    EXPECT_GT(land, 0.2);
    EXPECT_LT(land, 0.5);
    EXPECT_GT(double(green) / total, 0.05) << "some green land";
    EXPECT_GT(double(dry) / total, 0.05) << "some brown or desert land";
    EXPECT_LT(double(ice) / total, 0.02) << "no ice near the equator";
}

TEST(MoonMap, IsGreyWithCratersOfLightAndShadow) {
    int colourful = 0;
    double sum = 0.0, sumOfSquares = 0.0;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            const Texel t = moon().at(row, column);
            // A texel is grey when red and blue each stay within 12 of green.
            colourful += std::abs(t.r - t.g) > 12 || std::abs(t.g - t.b) > 12;
            const int v = images::brightness(t);
            sum += v;
            sumOfSquares += double(v) * v;
        }
    }
    const double count = double(kSide) * kSide, mean = sum / count;
    EXPECT_EQ(colourful, 0);
    EXPECT_GT(mean, 80.0);
    EXPECT_LT(mean, 200.0);
    // The spread of brightness must show relief; an evenly grey disc would have a spread near 0.
    EXPECT_GT(std::sqrt(sumOfSquares / count - mean * mean), 15.0);
}

}  // namespace
