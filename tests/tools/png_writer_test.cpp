// The PNG writer: what it writes reads back as the same pixels, top row
// first, and equal pictures give equal bytes.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"
#include "tools/screenshot/png_writer.h"

namespace {

// Writes a small generated picture to temporary files with writePng and checks the result from
// outside: libpng's simplified reader must give back the same bytes, and two files of one picture
// must match byte for byte. The last two tests expect false for a buffer one byte short and for a
// path that cannot be opened.
constexpr int kWidth = 5;
constexpr int kHeight = 3;

// The process id keeps test programs that run at the same time from writing over each other's
// files.
std::string tempPath(const char* name) {
    return ::testing::TempDir() + "pyrelux_" + std::to_string(getpid()) + "_" + name;
}

// Every byte differs from its neighbours, so a row or channel out of place shows.
std::vector<uint8_t> testPicture() {
    std::vector<uint8_t> rgb(kWidth * kHeight * 3);
    // The 45 values run 1, 8, 15 and so on, and wrap at 256: index 37 gives 260, stored as 4.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + 1);
    return rgb;
}

TEST(PngWriter, ReadsBackAsTheSamePixels) {
    const std::string path = tempPath("readback.png");
    const std::vector<uint8_t> rgb = testPicture();
    ASSERT_TRUE(writePng(path.c_str(), kWidth, kHeight, rgb));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(kWidth));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(kHeight));
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it: 5 * 3
    // pixels of 3 bytes, 45 in all.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> read(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr)) << image.message;
    EXPECT_EQ(read, rgb);
    unlink(path.c_str());
}

TEST(PngWriter, EqualPicturesGiveEqualBytes) {
    const std::string first = tempPath("first.png");
    const std::string second = tempPath("second.png");
    ASSERT_TRUE(writePng(first.c_str(), kWidth, kHeight, testPicture()));
    ASSERT_TRUE(writePng(second.c_str(), kWidth, kHeight, testPicture()));
    const std::string bytes = testsupport::readFile(first);
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, testsupport::readFile(second));
    unlink(first.c_str());
    unlink(second.c_str());
}

TEST(PngWriter, RefusesAPictureOfTheWrongSize) {
    const std::string path = tempPath("short.png");
    std::vector<uint8_t> rgb = testPicture();
    rgb.pop_back();
    EXPECT_FALSE(writePng(path.c_str(), kWidth, kHeight, rgb));
}

TEST(PngWriter, ReportsAFileItCannotOpen) {
    EXPECT_FALSE(writePng("/nonexistent-folder/shot.png", kWidth, kHeight, testPicture()));
}

}  // namespace
