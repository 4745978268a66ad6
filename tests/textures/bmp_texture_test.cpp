// Loading BMP files as GL textures in a real context: the texels that GL
// holds afterwards, the filters and state the loader promises, mipmaps,
// files that cannot be opened, among them names that are not regular files,
// and which files count as holding the whole image.
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/gl_window.h"
#include "tests/textures/bmp_fixture.h"
#include "tests/textures/texture_readback.h"
#include "textures/bmp_decode.h"
#include "textures/texture_table.h"

namespace {

class BmpTextureTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        ASSERT_FALSE(scratch.path.empty());
        // State the loader must set, put elsewhere first.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }
    void TearDown() override {
        if (!made.empty()) glDeleteTextures(static_cast<GLsizei>(made.size()), made.data());
    }
    GLuint load(const std::string& name, int side, int alpha, int key, bool mipmapped) {
        GLuint texture = loadBmpTexture(scratch.file(name).c_str(), side, alpha, key, mipmapped);
        if (texture != 0) made.push_back(texture);
        return texture;
    }
    bmpfix::ScratchFolder scratch;
    std::vector<GLuint> made;
};

std::vector<uint8_t> decoded(const std::vector<uint8_t>& file, int side, int alpha, int key) {
    std::vector<uint8_t> texels(static_cast<size_t>(side) * side * 4);
    decodeBmpTexels(file.data(), file.size(), side, alpha, key, texels.data());
    return texels;
}

GLint glInteger(GLenum which) {
    GLint value = 0;
    glGetIntegerv(which, &value);
    return value;
}

TEST_F(BmpTextureTest, UploadsTheDecodedTexelsWithLinearFilters) {
    const bmpfix::Image image = bmpfix::patternImage(128);
    ASSERT_TRUE(bmpfix::writeFile(scratch.file("pattern.bmp"), image.bytes));
    const GLuint texture = load("pattern.bmp", 128, -1, 0, false);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(texread::boundTexture(), static_cast<GLint>(texture));
    EXPECT_EQ(glInteger(GL_UNPACK_ALIGNMENT), 1);
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    EXPECT_EQ(envMode, GL_MODULATE);

    EXPECT_EQ(texread::parameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texread::parameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texread::parameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texread::parameter(texture, GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(texread::levelWidth(texture, 0), 128);
    EXPECT_EQ(texread::levelWidth(texture, 1), 0);

    const std::vector<uint8_t> held = texread::texels(texture, 0);
    ASSERT_EQ(held.size(), 128u * 128u * 4u);
    EXPECT_TRUE(held == decoded(image.bytes, 128, -1, 0));
    // Texture row 127, column 0 holds the file's first pixel (stored b, g, r).
    const size_t at = (127 * 128 + 0) * 4;
    EXPECT_EQ(held[at], image.bytes[56]);
    EXPECT_EQ(held[at + 1], image.bytes[55]);
    EXPECT_EQ(held[at + 2], image.bytes[54]);
}

TEST_F(BmpTextureTest, MipmappedTextureHasTheWholeChain) {
    bmpfix::Image image(256);
    image.fill(200, 100, 50);
    image.setPixel(0, 0, 1, 2, 3);
    ASSERT_TRUE(bmpfix::writeFile(scratch.file("map.bmp"), image.bytes));
    const GLuint texture = load("map.bmp", 256, 255, 0, true);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(texread::boundTexture(), static_cast<GLint>(texture));
    EXPECT_EQ(texread::parameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texread::parameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    for (int level = 0; level <= 8; ++level) {
        EXPECT_EQ(texread::levelWidth(texture, level), 256 >> level) << "level " << level;
    }
    EXPECT_TRUE(texread::texels(texture, 0) == decoded(image.bytes, 256, 255, 0));
    // Away from the one odd pixel, the reduced level keeps the fill colour.
    const std::vector<uint8_t> level1 = texread::texels(texture, 1);
    ASSERT_EQ(level1.size(), 128u * 128u * 4u);
    const size_t centre = (64 * 128 + 64) * 4;
    EXPECT_EQ((std::vector<int>{level1[centre], level1[centre + 1], level1[centre + 2],
                                level1[centre + 3]}),
              (std::vector<int>{200, 100, 50, 255}));
}

TEST_F(BmpTextureTest, ShortFileLoadsWithWhiteTexelsPastItsEnd) {
    bmpfix::Image image(128);
    image.fill(10, 20, 30);
    std::vector<uint8_t> bytes(image.bytes.begin(), image.bytes.begin() + 54 + 3 * 128);
    ASSERT_TRUE(bmpfix::writeFile(scratch.file("short.bmp"), bytes));
    const GLuint texture = load("short.bmp", 128, -1, 0, false);
    ASSERT_NE(texture, 0u);
    const std::vector<uint8_t> held = texread::texels(texture, 0);
    ASSERT_EQ(held.size(), 128u * 128u * 4u);
    const size_t lastRow = (127 * 128 + 5) * 4;
    EXPECT_EQ((std::vector<int>{held[lastRow], held[lastRow + 1], held[lastRow + 2], held[lastRow + 3]}),
              (std::vector<int>{10, 20, 30, 20}));
    const size_t firstRow = (0 * 128 + 5) * 4;
    EXPECT_EQ((std::vector<int>{held[firstRow], held[firstRow + 1], held[firstRow + 2], held[firstRow + 3]}),
              (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(BmpTextureTest, TrailingBytesAreIgnored) {
    const bmpfix::Image image = bmpfix::patternImage(128);
    std::vector<uint8_t> longer = image.bytes;
    longer.insert(longer.end(), 3 * 128 * 128, 0x42);
    ASSERT_TRUE(bmpfix::writeFile(scratch.file("long.bmp"), longer));
    const GLuint texture = load("long.bmp", 128, 255, 0, false);
    ASSERT_NE(texture, 0u);
    EXPECT_TRUE(texread::texels(texture, 0) == decoded(image.bytes, 128, 255, 0));
}

// No texture object may be made for a file that cannot be opened: the name
// generated after the attempt follows the one generated before it, as it
// does with nothing in between, and one more when a load succeeds.
TEST_F(BmpTextureTest, FileThatCannotBeOpenedGivesZeroAndNoTexture) {
    ASSERT_TRUE(bmpfix::writeFile(scratch.file("real.bmp"), bmpfix::Image(128).bytes));
    GLuint before = 0, after = 0, afterReal = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenTextures(1, &before);
    EXPECT_EQ(load("missing.bmp", 128, -1, 0, false), 0u);
    glGenTextures(1, &after);
    EXPECT_EQ(after, before + 1);
    EXPECT_EQ(texread::boundTexture(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const GLuint real = load("real.bmp", 128, -1, 0, false);
    glGenTextures(1, &afterReal);
    EXPECT_EQ(real, after + 1);
    EXPECT_EQ(afterReal, after + 2);
    GLuint spare[] = {before, after, afterReal};
    glDeleteTextures(3, spare);
}

// A FIFO that nothing writes would block the open or the first read for
// ever; a device such as /dev/zero never ends. Both count as files that
// cannot be opened, at once.
TEST_F(BmpTextureTest, FifoAndDeviceGiveZeroWithoutWaiting) {
    const std::string fifo = scratch.file("fifo.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(load("fifo.bmp", 128, -1, 0, false), 0u);
    ASSERT_EQ(symlink("/dev/zero", scratch.file("zero.bmp").c_str()), 0);
    EXPECT_EQ(load("zero.bmp", 256, 255, 0, true), 0u);
    EXPECT_EQ(texread::boundTexture(), 0);
}

// A directory opens, and every byte read from it counts as past the end.
TEST_F(BmpTextureTest, DirectoryLoadsAsAllWhite) {
    ASSERT_EQ(mkdir(scratch.file("folder.bmp").c_str(), 0700), 0);
    const GLuint texture = load("folder.bmp", 128, -1, 0, false);
    ASSERT_NE(texture, 0u);
    const std::vector<uint8_t> held = texread::texels(texture, 0);
    EXPECT_TRUE(held == std::vector<uint8_t>(128u * 128u * 4u, 255));
}

// Whether a file held the whole image: its header and every pixel byte of
// the side asked for. What it gives is the texture loadBmpTexture gives; the
// texture alone cannot tell, since a directory and a short file give one.
enum class FileKind { Bytes, Missing, Directory, Fifo, Device };

struct WholeCase {
    const char* what;
    FileKind kind;
    int fileSide;     // side of the image written (Bytes only)
    long extraBytes;  // bytes added to (or, negative, cut from) its end
    int side;         // side asked of the loader
    bool texture;     // a texture object is made
    bool whole;
};

const WholeCase kWholeCases[] = {
    {"exact, 128", FileKind::Bytes, 128, 0, 128, true, true},
    {"exact, 256", FileKind::Bytes, 256, 0, 256, true, true},
    {"one pixel byte short", FileKind::Bytes, 128, -1, 128, true, false},
    {"header only", FileKind::Bytes, 128, -3 * 128 * 128, 128, true, false},
    {"empty", FileKind::Bytes, 128, -(54 + 3 * 128 * 128), 128, true, false},
    {"bytes after the pixels, ignored", FileKind::Bytes, 128, 1, 128, true, true},
    {"a larger side: enough bytes", FileKind::Bytes, 512, 0, 256, true, true},
    {"a smaller side: too few bytes", FileKind::Bytes, 128, 0, 256, true, false},
    {"missing", FileKind::Missing, 0, 0, 128, false, false},
    {"a directory, read as white", FileKind::Directory, 0, 0, 128, true, false},
    {"a FIFO, never opened", FileKind::Fifo, 0, 0, 128, false, false},
    {"a device, never opened", FileKind::Device, 0, 0, 256, false, false},
};

bool makeFile(const std::string& path, const WholeCase& c) {
    switch (c.kind) {
        case FileKind::Bytes: {
            std::vector<uint8_t> bytes = bmpfix::patternImage(c.fileSide).bytes;
            bytes.resize(static_cast<size_t>(static_cast<long>(bytes.size()) + c.extraBytes), 0x42);
            return bmpfix::writeFile(path, bytes);
        }
        case FileKind::Missing: return true;
        case FileKind::Directory: return mkdir(path.c_str(), 0700) == 0;
        case FileKind::Fifo: return mkfifo(path.c_str(), 0600) == 0;
        case FileKind::Device: return symlink("/dev/zero", path.c_str()) == 0;
    }
    return false;
}

TEST_F(BmpTextureTest, SaysWhetherTheFileHeldTheWholeImage) {
    int n = 0;
    for (const WholeCase& c : kWholeCases) {
        SCOPED_TRACE(c.what);
        const std::string path = scratch.file("case" + std::to_string(n++) + ".bmp");
        ASSERT_TRUE(makeFile(path, c));
        const BmpLoad load = loadBmpFile(path.c_str(), c.side, -1, 0, false);
        if (load.texture != 0) made.push_back(load.texture);
        EXPECT_EQ(load.texture != 0, c.texture);
        EXPECT_EQ(load.wholeImage, c.whole);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
