// libFuzzer target for the BMP texel decoder: every input is decoded as a
// whole file at both image sides, at a side the input chooses and at sides of
// zero and below, in both alpha modes, into buffers of exactly the promised
// size so that AddressSanitizer sees any stray write.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "textures/bmp_decode.h"

namespace {

constexpr int kSides[] = {128, 256};
// A side of zero or less asks for no texels: the decoder must write nothing.
constexpr int kEmptySides[] = {0, -1, -256, INT_MIN};
constexpr size_t kGuardBytes = 64;
constexpr unsigned char kGuardByte = 0xa5;

// Byte the decoder should have used, -1 past the end of the input.
int inputByte(const uint8_t* data, size_t size, size_t offset) {
    return offset < size ? data[offset] : -1;
}

// Checks the four corner texels against the file bytes they come from; a
// mismatch aborts so that libFuzzer keeps the input.
void checkCorners(const uint8_t* data, size_t size, int side, int alpha, int key,
                  const std::vector<unsigned char>& texels) {
    const int last = side - 1;
    const int corners[4][2] = {{0, 0}, {0, last}, {last, 0}, {last, last}};
    for (const auto& corner : corners) {
        const int fileRow = corner[0];
        const int column = corner[1];
        const size_t at = kBmpHeaderBytes + 3 * (static_cast<size_t>(fileRow) * side + column);
        const int blue = inputByte(data, size, at);
        const int green = inputByte(data, size, at + 1);
        const int red = inputByte(data, size, at + 2);
        const unsigned char* texel =
            &texels[(static_cast<size_t>(last - fileRow) * side + column) * 4];
        int expectedAlpha = 0;
        if (alpha < 0) {
            expectedAlpha = static_cast<int>((red + green + blue) / 3.0) & 0xff;
        } else if (!(red < key && green < key && blue < key)) {
            expectedAlpha = alpha & 0xff;
        }
        if (texel[0] != (red & 0xff) || texel[1] != (green & 0xff) ||
            texel[2] != (blue & 0xff) || texel[3] != expectedAlpha) {
            std::abort();
        }
    }
}

void decodeAndCheck(const uint8_t* data, size_t size, int side, int alpha, int key) {
    std::vector<unsigned char> texels(static_cast<size_t>(side) * side * 4);
    decodeBmpTexels(data, size, side, alpha, key, texels.data());
    checkCorners(data, size, side, alpha, key, texels);
}

void decodeAndCheckNothingWritten(const uint8_t* data, size_t size, int side, int alpha, int key) {
    std::vector<unsigned char> guard(kGuardBytes, kGuardByte);
    decodeBmpTexels(data, size, side, alpha, key, guard.data());
    for (unsigned char byte : guard) {
        if (byte != kGuardByte) std::abort();
    }
}

// Small, odd, zero and negative sides reach the decoder's checks on the side
// and the ends of short rows.
void decodeAtSide(const uint8_t* data, size_t size, int side, int alpha, int key) {
    if (side <= 0) {
        decodeAndCheckNothingWritten(data, size, side, alpha, key);
    } else {
        decodeAndCheck(data, size, side, alpha, key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The decoder skips the header, so its reserved bytes 6 to 9 (zero in a
    // normal file) choose a third alpha and key pair and a third side, -128 to
    // 127, without shifting the pixel bytes of the seed images.
    const int fuzzedAlpha = static_cast<int8_t>(inputByte(data, size, 6) & 0xff) * 3;
    const int fuzzedSide = static_cast<int8_t>(inputByte(data, size, 7) & 0xff);
    const int fuzzedKey = static_cast<int8_t>(inputByte(data, size, 8) & 0xff);
    std::vector<int> sides(std::begin(kSides), std::end(kSides));
    sides.insert(sides.end(), std::begin(kEmptySides), std::end(kEmptySides));
    sides.push_back(fuzzedSide);
    for (int side : sides) {
        decodeAtSide(data, size, side, -1, 0);   // alpha from mean brightness
        decodeAtSide(data, size, side, 255, 0);  // opaque, as for the planet maps
        decodeAtSide(data, size, side, fuzzedAlpha, fuzzedKey);
    }
    return 0;
}
