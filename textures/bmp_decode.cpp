// Turns the pixel bytes of a 24-bit BMP file into RGBA texels; kept free of
// GL so that the tests and the fuzzer can drive it with any bytes.
#include "textures/bmp_decode.h"

namespace {

constexpr int kBytesPerFilePixel = 3;  // blue, green, red
constexpr int kBytesPerTexel = 4;      // red, green, blue, alpha
constexpr int kPastEnd = -1;           // what a read past the end of the file gives

// The byte at offset, 0 to 255, or -1 once the file has ended.
int fileByte(const unsigned char* fileBytes, size_t fileSize, size_t offset) {
    return offset < fileSize ? fileBytes[offset] : kPastEnd;
}

// Mean brightness alpha: computed in floating point and truncated toward
// zero, then cut to 8 bits, so three bytes past the end (-1 each) give 255.
unsigned char meanAlpha(int red, int green, int blue) {
    int mean = static_cast<int>(static_cast<float>(red + green + blue) / 3.0f);
    return static_cast<unsigned char>(mean & 0xff);
}

// Colour-keyed alpha: transparent where all three channels lie below the
// key, the low 8 bits of alpha elsewhere.
unsigned char keyedAlpha(int red, int green, int blue, int alpha, int keyThreshold) {
    if (red < keyThreshold && green < keyThreshold && blue < keyThreshold) return 0;
    return static_cast<unsigned char>(alpha & 0xff);
}

}  // namespace

void decodeBmpTexels(const unsigned char* fileBytes, size_t fileSize, int side, int alpha,
                     int keyThreshold, unsigned char* texels) {
    if (side <= 0) return;
    const size_t rowCount = static_cast<size_t>(side);
    size_t offset = kBmpHeaderBytes;
    for (size_t k = 0; k < rowCount; ++k) {
        // The file's first stored row is texture row side - 1.
        unsigned char* texel = texels + (rowCount - 1 - k) * rowCount * kBytesPerTexel;
        for (size_t j = 0; j < rowCount; ++j) {
            const int blue = fileByte(fileBytes, fileSize, offset);
            const int green = fileByte(fileBytes, fileSize, offset + 1);
            const int red = fileByte(fileBytes, fileSize, offset + 2);
            offset += kBytesPerFilePixel;
            texel[0] = static_cast<unsigned char>(red & 0xff);
            texel[1] = static_cast<unsigned char>(green & 0xff);
            texel[2] = static_cast<unsigned char>(blue & 0xff);
            texel[3] = alpha < 0 ? meanAlpha(red, green, blue)
                                 : keyedAlpha(red, green, blue, alpha, keyThreshold);
            texel += kBytesPerTexel;
        }
    }
}
