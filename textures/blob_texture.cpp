// The procedural blob: a 128 x 128 radial ramp, brightest at texel (64, 64)
// and black from 64 texels outward, the same value in all four channels.
#include <cmath>
#include <vector>

#include "textures/bmp_texture.h"
#include "textures/texture_table.h"

namespace {

constexpr int kBlobSide = 128;
constexpr int kBlobCentre = 64;   // texel row and column of the brightest point
constexpr int kBlobRadius = 64;   // whole texels from the centre to black
constexpr double kBlobRamp = 3.98;  // value per texel of distance; 64 x 3.98 gives 254

unsigned char blobValue(int row, int column) {
    const int dy = row - kBlobCentre;
    const int dx = column - kBlobCentre;
    int d = static_cast<int>(std::sqrt(static_cast<double>(dy * dy + dx * dx)));
    if (d > kBlobRadius) d = kBlobRadius;
    return static_cast<unsigned char>(static_cast<int>((kBlobRadius - d) * kBlobRamp));
}

}  // namespace

unsigned int makeBlobTexture() {
    std::vector<unsigned char> texels(static_cast<size_t>(kBlobSide) * kBlobSide * 4);
    unsigned char* texel = texels.data();
    for (int i = 0; i < kBlobSide; ++i) {
        for (int j = 0; j < kBlobSide; ++j) {
            const unsigned char v = blobValue(i, j);
            texel[0] = v;
            texel[1] = v;
            texel[2] = v;
            texel[3] = v;
            texel += 4;
        }
    }
    return makeTextureObject(texels.data(), kBlobSide, false);
}
