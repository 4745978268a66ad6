// The GL-free BMP decoder: channel order, row order, both alpha modes and
// files that end early or carry bytes the decoder must ignore.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/textures/bmp_fixture.h"
#include "textures/bmp_decode.h"

namespace {

// Each test builds a BMP file in memory, runs it through decode, which calls decodeBmpTexels and
// checks the guard bytes behind its output, and then looks up single texels with texelAt or
// compares whole buffers. The expected values rest on two conventions: the file stores blue,
// green, red from the first stored row on, while the output is RGBA with that row last. No GL
// context is needed, so these are plain tests without the window fixture.
constexpr int kGuardBytes = 64;
// Neither 0 nor 255, so a stray black, white or opaque texel written into the guard shows up.
constexpr uint8_t kGuardValue = 0xa5;

// Channels are widened to int, so they print as numbers on failure and compare directly with the
// int tables.
struct Texel {
    int r, g, b, a;
};

// Decodes into a buffer with guard bytes behind it and checks that the
// decoder wrote nothing past side * side texels.
std::vector<uint8_t> decode(const std::vector<uint8_t>& file, int side, int alpha, int key) {
    const size_t texelBytes = static_cast<size_t>(side) * side * 4;
    std::vector<uint8_t> texels(texelBytes + kGuardBytes, kGuardValue);
    decodeBmpTexels(file.data(), file.size(), side, alpha, key, texels.data());
    for (size_t i = texelBytes; i < texels.size(); ++i) {
        EXPECT_EQ(texels[i], kGuardValue) << "write past the texels at byte " << i;
    }
    // Cuts the guard off, so that callers can compare or scan the whole vector as texels.
    texels.resize(texelBytes);
    return texels;
}

Texel texelAt(const std::vector<uint8_t>& texels, int side, int row, int column) {
    // For side 128, row 127, column 9 this is (127 * 128 + 9) * 4 = byte 65060.
    const size_t at = (static_cast<size_t>(row) * side + column) * 4;
    return Texel{texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
}

TEST(BmpDecode, SwapsBlueAndRedAndFlipsTheRows) {
    for (int side : {128, 256}) {
        SCOPED_TRACE(side);
        const bmpfix::Image image = bmpfix::patternImage(side);
        const std::vector<uint8_t> texels = decode(image.bytes, side, 255, 0);
        int mismatches = 0;
        for (int k = 0; k < side; ++k) {
            for (int j = 0; j < side; ++j) {
                // Rows follow each other without padding: 3 * 128 = 384 and 3 * 256 = 768 are
                // already multiples of 4, the row alignment of BMP.
                const size_t at = bmpfix::kHeaderBytes + 3 * (static_cast<size_t>(k) * side + j);
                const Texel t = texelAt(texels, side, side - 1 - k, j);
                const bool same = t.r == image.bytes[at + 2] && t.g == image.bytes[at + 1] &&
                                  t.b == image.bytes[at] && t.a == 255;
                // The count goes up for every mismatch, but only the first five are printed; the
                // total is checked after the loops.
                if (!same && ++mismatches <= 5) {
                    ADD_FAILURE() << "file row " << k << " column " << j << " gave " << t.r
                                  << "," << t.g << "," << t.b << "," << t.a;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Opposite corners with different colours show that only the rows are flipped: column 0 stays
// column 0.
TEST(BmpDecode, FirstStoredPixelIsTheLastTextureRow) {
    bmpfix::Image image(128);
    image.setPixel(0, 0, 10, 20, 30);
    image.setPixel(127, 127, 40, 50, 60);
    const std::vector<uint8_t> texels = decode(image.bytes, 128, 255, 0);
    const Texel first = texelAt(texels, 128, 127, 0);
    const Texel last = texelAt(texels, 128, 0, 127);
    EXPECT_EQ((std::vector<int>{first.r, first.g, first.b}), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ((std::vector<int>{last.r, last.g, last.b}), (std::vector<int>{40, 50, 60}));
}

// The alpha argument also picks the mode: negative takes alpha from brightness, otherwise it is
// the alpha of texels that are not keyed out.
struct AlphaCase {
    int red, green, blue;
    int alpha, key;
    int expectedAlpha;
};

TEST(BmpDecode, AlphaFromBrightnessOrColourKey) {
    const AlphaCase cases[] = {
        // alpha < 0: mean of the channels, truncated
        {255, 255, 255, -1, 0, 255},
        {0, 0, 0, -1, 0, 0},
        {255, 255, 254, -1, 0, 254},
        {1, 1, 0, -1, 0, 0},
        {2, 2, 1, -1, 0, 1},
        {100, 50, 0, -1, 0, 50},
        {30, 0, 0, -1, 200, 10},  // the key plays no part in this mode
        // alpha >= 0: keyed out only when all three lie below the key
        {9, 9, 9, 200, 10, 0},
        {10, 9, 9, 200, 10, 200},
        {9, 10, 9, 200, 10, 200},
        {9, 9, 10, 200, 10, 200},
        {0, 0, 0, 255, 0, 255},  // key 0 keys out nothing, black included
        {0, 0, 0, 255, 1, 0},
        {0, 0, 0, 300, 0, 44},  // low 8 bits of alpha
        {5, 5, 5, 0, 0, 0},
    };
    for (const AlphaCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.red << "," << c.green << "," << c.blue
                                        << " alpha " << c.alpha << " key " << c.key);
        bmpfix::Image image(128);
        // With one colour everywhere, the texels looked at below don't depend on the row order.
        image.fill(c.red, c.green, c.blue);
        const std::vector<uint8_t> texels = decode(image.bytes, 128, c.alpha, c.key);
        for (int row : {0, 64, 127}) {
            const Texel t = texelAt(texels, 128, row, row);
            EXPECT_EQ(t.a, c.expectedAlpha) << "row " << row;
            EXPECT_EQ(t.r, c.red);
            EXPECT_EQ(t.b, c.blue);
        }
    }
}

// Bytes past the end of the file read as -1: white, alpha 255 by brightness
// and alpha 0 under key 0.
TEST(BmpDecode, ShortFileReadsMinusOnePastItsEnd) {
    bmpfix::Image full(128);
    full.fill(10, 20, 30);
    // Ten whole pixels of the first stored row, then only the blue byte of
    // the eleventh.
    std::vector<uint8_t> file(full.bytes.begin(), full.bytes.begin() + bmpfix::kHeaderBytes + 31);
    // Replaces the blue 30 by 90, so the cut pixel's blue differs from that of its whole
    // neighbours.
    file.back() = 90;
    struct ModeCase {
        int alpha, key, pastEndAlpha, partialAlpha;
    };
    // The cut pixel sums its missing channels as -1, not 255: (90 - 1 - 1) / 3 = 29. Under key 0
    // its blue 90 is not below the key, so it keeps alpha 255, while a pixel wholly past the end
    // has three times -1 and is keyed out.
    const ModeCase modes[] = {{-1, 0, 255, 29}, {255, 0, 0, 255}};
    for (const ModeCase& m : modes) {
        SCOPED_TRACE(m.alpha);
        const std::vector<uint8_t> texels = decode(file, 128, m.alpha, m.key);
        const Texel whole = texelAt(texels, 128, 127, 9);
        EXPECT_EQ((std::vector<int>{whole.r, whole.g, whole.b}), (std::vector<int>{10, 20, 30}));
        const Texel partial = texelAt(texels, 128, 127, 10);
        EXPECT_EQ((std::vector<int>{partial.r, partial.g, partial.b, partial.a}),
                  (std::vector<int>{255, 255, 90, m.partialAlpha}));
        // The file ends within its first stored row, texture row 127, so all these rows lie past
        // the end.
        for (int row : {0, 63, 126}) {
            for (int column : {0, 127}) {
                const Texel t = texelAt(texels, 128, row, column);
                EXPECT_EQ((std::vector<int>{t.r, t.g, t.b, t.a}),
                          (std::vector<int>{255, 255, 255, m.pastEndAlpha}))
                    << "row " << row << " column " << column;
            }
        }
        // Column 11 is the first pixel with no byte in the file, right after the cut one.
        const Texel lastOfFirstRow = texelAt(texels, 128, 127, 11);
        EXPECT_EQ(lastOfFirstRow.a, m.pastEndAlpha);
    }
}

TEST(BmpDecode, FileWithoutPixelsIsAllWhite) {
    const std::vector<uint8_t> shortHeader(20, 0);
    // An empty vector's data() may be null, so the decoder has to go by the size alone.
    const std::vector<uint8_t> empty;
    for (const std::vector<uint8_t>* file : {&shortHeader, &empty}) {
        // Brightness mode makes alpha 255 here too, so one test covers all four channels; key 0
        // would give alpha 0.
        const std::vector<uint8_t> texels = decode(*file, 128, -1, 0);
        int notWhite = 0;
        for (uint8_t v : texels) notWhite += v != 255;
        EXPECT_EQ(notWhite, 0) << "file of " << file->size() << " bytes";
    }
}

TEST(BmpDecode, IgnoresTheHeaderAndBytesAfterThePixels) {
    const bmpfix::Image image = bmpfix::patternImage(128);
    std::vector<uint8_t> odd = image.bytes;
    // Overwrites the whole header, signature and size fields included, so equal output means the
    // side comes from the argument.
    for (int i = 0; i < bmpfix::kHeaderBytes; ++i) odd[i] = static_cast<uint8_t>(0xff - i);
    odd.insert(odd.end(), 500, 0x11);
    EXPECT_EQ(decode(odd, 128, -1, 0), decode(image.bytes, 128, -1, 0));
}

}  // namespace
