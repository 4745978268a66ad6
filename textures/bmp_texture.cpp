// Loading a square 24-bit BMP file as an RGBA texture, and the texture
// object steps shared with the procedural blob.
#include "textures/bmp_texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "textures/bmp_decode.h"
#include "textures/texture_table.h"

namespace {

constexpr int kBytesPerTexel = 4;
constexpr GLint kRgbaComponents = 4;

// Reads at most what the decoder uses: the header and side x side pixels.
// A shorter file gives fewer bytes; the decoder treats the rest as -1.
std::vector<unsigned char> readImageBytes(FILE* file, int side) {
    const size_t wanted = bmpFileBytes(side);
    std::vector<unsigned char> bytes(wanted);
    const size_t got = std::fread(bytes.data(), 1, wanted, file);
    bytes.resize(got);
    return bytes;
}

// A regular file or a directory is read as the name says. Anything else (a
// FIFO, a socket, a device) could block the open or a read for ever, or never
// end, so it counts as a file that cannot be opened.
bool isReadableKind(mode_t mode) { return S_ISREG(mode) || S_ISDIR(mode); }

// fopen(fileName, "rb") for the kinds above, nullptr for the others. The
// name is looked at before the open, so that opening does not wait for a
// FIFO's writer or wake a device, and again after it, on what was opened,
// in case the name was replaced in between; the open itself does not wait.
// A directory opens, and every read from it fails, as with fopen.
FILE* openImageFile(const char* fileName) {
    struct stat named;
    if (stat(fileName, &named) != 0 || !isReadableKind(named.st_mode)) return nullptr;
    const int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !isReadableKind(opened.st_mode)) {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) close(fd);
    return file;
}

}  // namespace

unsigned int makeTextureObject(const unsigned char* texels, int side, bool mipmapped) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    if (mipmapped) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, kRgbaComponents, side, side, GL_RGBA, GL_UNSIGNED_BYTE,
                          texels);
    }
    return name;
}

BmpLoad loadBmpFile(const char* fileName, int side, int alpha, int keyThreshold, bool mipmapped) {
    FILE* file = openImageFile(fileName);
    if (file == nullptr) return {0, false};
    const std::vector<unsigned char> fileBytes = readImageBytes(file, side);
    std::fclose(file);
    std::vector<unsigned char> texels(static_cast<size_t>(kBytesPerTexel) * side * side);
    decodeBmpTexels(fileBytes.data(), fileBytes.size(), side, alpha, keyThreshold,
                    texels.data());
    const unsigned int texture = makeTextureObject(texels.data(), side, mipmapped);
    return {texture, fileBytes.size() == bmpFileBytes(side)};
}

unsigned int loadBmpTexture(const char* fileName, int side, int alpha, int keyThreshold,
                            bool mipmapped) {
    return loadBmpFile(fileName, side, alpha, keyThreshold, mipmapped).texture;
}
