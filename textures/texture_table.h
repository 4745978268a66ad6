// The five textures of the program, made once at start, and the loaders
// that make them.
#pragma once

constexpr int kTextureSlots = 5;
// Entries of g_textures in load order.
constexpr int kFontTextureSlot = 0;
constexpr int kSmokeTextureSlot = 1;
constexpr int kBlobTextureSlot = 2;
constexpr int kPlanetTextureSlot = 3;
constexpr int kMoonTextureSlot = 4;

extern unsigned int g_textures[kTextureSlots];  // GL texture names; 0 for a missing image
extern int g_textureCount;

// A 24-bit BMP of side x side pixels as an RGBA texture; 0 if the file
// cannot be opened (then no texture object is made). A name that is not a
// regular file or a directory (a FIFO, a socket, a device) counts as such a
// file: reading it could block for ever.
unsigned int loadBmpTexture(const char* fileName, int side, int alpha, int keyThreshold,
                            bool mipmapped);
// What loading one BMP file gave: the texture, as loadBmpTexture gives it,
// and whether the file held the whole image, its header and side x side
// pixels. A file that did not (one that cannot be opened, a directory, a
// short file) still gives the texture it gives; bytes after the pixels are
// never read, so a longer file counts as whole.
struct BmpLoad {
    unsigned int texture;
    bool wholeImage;
};
BmpLoad loadBmpFile(const char* fileName, int side, int alpha, int keyThreshold, bool mipmapped);
// The procedural 128 x 128 radial blob.
unsigned int makeBlobTexture();
// Makes all five, hands them to the text overlay and the particle system,
// and sets the type 0 particle parameters in force. Then, if any of the four
// files did not hold its whole image, one line on stderr names them and the
// working folder; nothing when all four were read.
void loadAllTextures();
