// The four generated pictures as files: size, BMP header, decoding through
// the program's own decoder, and identical bytes from every generator run.
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/images/demo_image_files.h"

namespace {

using images::buildImagePath;
using images::readWholeFile;

// Checks the generated pictures from two sides. The parameterised tests take each entry of
// kImageFiles, read the built file and compare its header and decoded texels with the entry's side
// and alpha. The generator tests run the image tool through the shell into temporary folders and
// compare what it writes with a second run and with the built files. The same table drives the
// cleanup of those folders.
struct ImageFile {
    const char* name;
    int side;
    int alpha;  // as the program loads it
};

// A picture the generator writes needs its entry here: removeFolder() deletes only these names,
// and a leftover file would make its rmdir fail.
const ImageFile kImageFiles[] = {
    {"font.bmp", 128, images::kMeanBrightnessAlpha},
    {"smoke128.bmp", 128, images::kMeanBrightnessAlpha},
    {"earth_256.bmp", 256, images::kOpaqueAlpha},
    {"moon_merc_256.bmp", 256, images::kOpaqueAlpha},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const ImageFile& file, std::ostream* out) { *out << file.name; }

// Starts at the highest byte and shifts down to the lowest: 36 C0 00 00 (hex) becomes 0, 0, C0,
// then C036, which is 49206. At most four bytes fit the result, and the caller must have checked
// that they exist.
uint32_t littleEndian(const std::vector<unsigned char>& bytes, size_t offset, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[offset + i];
    }
    return value;
}

class ImageFileTest : public ::testing::TestWithParam<ImageFile> {};

TEST_P(ImageFileTest, IsAnUncompressed24BitBmpOfTheStatedSide) {
    const ImageFile file = GetParam();
    const std::vector<unsigned char> bytes = readWholeFile(buildImagePath(file.name));
    // Rows need no padding, since 3 * 128 and 3 * 256 are already multiples of the four bytes a
    // BMP row is aligned to. Side 128 gives 54 + 49152 = 49206.
    const size_t expectedSize = kBmpHeaderBytes + 3u * file.side * file.side;
    // Fatal, because the header reads below index the bytes without a bounds check.
    ASSERT_EQ(bytes.size(), expectedSize);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(littleEndian(bytes, 2, 4), expectedSize);              // file size
    EXPECT_EQ(littleEndian(bytes, 10, 4), uint32_t(kBmpHeaderBytes));  // pixel data offset
    EXPECT_EQ(littleEndian(bytes, 14, 4), 40u);                       // BITMAPINFOHEADER
    EXPECT_EQ(littleEndian(bytes, 18, 4), uint32_t(file.side));       // width
    EXPECT_EQ(littleEndian(bytes, 22, 4), uint32_t(file.side));       // height, positive
    EXPECT_EQ(littleEndian(bytes, 26, 2), 1u);                        // planes
    EXPECT_EQ(littleEndian(bytes, 28, 2), 24u);                       // bits per pixel
    EXPECT_EQ(littleEndian(bytes, 30, 4), 0u);                        // uncompressed
    EXPECT_EQ(littleEndian(bytes, 34, 4), 3u * file.side * file.side);
}

TEST_P(ImageFileTest, DecodesWithTheAlphaTheProgramLoadsItWith) {
    const ImageFile file = GetParam();
    const std::vector<unsigned char> bytes = readWholeFile(buildImagePath(file.name));
    ASSERT_FALSE(bytes.empty());
    const images::DecodedImage image = images::decodeBuiltImage(file.name, file.side, file.alpha);
    // The file's first stored pixel (blue, green, red at byte 54) is the
    // texel at the start of the top texture row.
    const images::Texel first = image.at(file.side - 1, 0);
    EXPECT_EQ(first.b, bytes[kBmpHeaderBytes]);
    EXPECT_EQ(first.g, bytes[kBmpHeaderBytes + 1]);
    EXPECT_EQ(first.r, bytes[kBmpHeaderBytes + 2]);
    // Counted rather than expected one by one, so a wrong alpha rule gives one failure instead of
    // up to 65536.
    int mismatches = 0;
    for (int row = 0; row < file.side; ++row) {
        for (int column = 0; column < file.side; ++column) {
            const images::Texel t = image.at(row, column);
            // The mean is an integer division that drops the remainder, and the decoder has to
            // agree exactly: 10, 20 and 40 give 70 / 3 = 23.
            const int expectedAlpha = file.alpha < 0 ? (t.r + t.g + t.b) / 3 : file.alpha;
            mismatches += t.a != expectedAlpha;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(DemoImages, ImageFileTest, ::testing::ValuesIn(kImageFiles),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the part from the dot on is cut: smoke128.bmp becomes
                             // smoke128.
                             return name.substr(0, name.find('.'));
                         });

std::string makeTempFolder() {
    char pattern[] = "/tmp/pyrelux_images_XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
    // Failure becomes an empty string, which the callers assert against.
    const char* folder = mkdtemp(pattern);
    return folder ? folder : "";
}

int runGenerator(const std::string& folder) {
    // The single quotes keep a path with spaces as one argument.
    const std::string command = std::string("'") + PYRELUX_IMAGE_TOOL + "' '" + folder + "' '" +
                                PYRELUX_FONT_FILE + "'";
    return std::system(command.c_str());
}

void removeFolder(const std::string& folder) {
    for (const ImageFile& file : kImageFiles) {
        // The result is ignored because a failed run may not have written every picture.
        std::remove((folder + "/" + file.name).c_str());
    }
    rmdir(folder.c_str());
}

TEST(ImageGenerator, TwoRunsWriteIdenticalBytesMatchingTheBuiltFiles) {
    const std::string first = makeTempFolder(), second = makeTempFolder();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    ASSERT_EQ(runGenerator(first), 0);
    ASSERT_EQ(runGenerator(second), 0);
    for (const ImageFile& file : kImageFiles) {
        const std::vector<unsigned char> a = readWholeFile(first + "/" + file.name);
        const std::vector<unsigned char> b = readWholeFile(second + "/" + file.name);
        // readWholeFile() also returns no bytes for a file it cannot open, so two missing files
        // would compare equal without this check.
        EXPECT_FALSE(a.empty()) << file.name;
        EXPECT_TRUE(a == b) << file.name << " differs between two runs";
        // Two runs agreeing shows repeatable output; this ties it to the files the other tests
        // read.
        EXPECT_TRUE(a == readWholeFile(buildImagePath(file.name)))
            << file.name << " differs from the one the build wrote";
    }
    removeFolder(first);
    removeFolder(second);
}

TEST(ImageGenerator, FailsWithoutItsFontAndWritesNoSheet) {
    const std::string folder = makeTempFolder();
    ASSERT_FALSE(folder.empty());
    // The tool's complaint about the font is expected here, so its error output is kept out of the
    // test log.
    const std::string command =
        std::string("'") + PYRELUX_IMAGE_TOOL + "' '" + folder + "' /nonexistent/font.ttf 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_TRUE(readWholeFile(folder + "/font.bmp").empty());
    removeFolder(folder);
}

}  // namespace
