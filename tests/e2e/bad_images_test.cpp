// Start-up with broken image files: with any one image, or all four, missing,
// empty, cut short, of the wrong side or pure noise, the program still opens
// its window, keeps drawing and exits with status 0 after ESC.
#include <tuple>

#include "bmp_fixtures.h"
#include "demo_fixture.h"

namespace e2e {
namespace {

constexpr int kAllFiles = 4;  // index past the four files: break every one
constexpr double kEscapeAt = 1.1;  // program time past one second, so ESC counts
constexpr double kExitTimeout = 5.0;

class BadImages : public DemoTest, public ::testing::WithParamInterface<std::tuple<int, BadImage>> {};

TEST_P(BadImages, ProgramDrawsAndExitsCleanly) {
    const auto [file, kind] = GetParam();
    ASSERT_TRUE(launch([file = file, kind = kind](const std::string& runDir) {
        for (int i = 0; i < kAllFiles; ++i) {
            if ((file == i || file == kAllFiles) && !writeBadImage(runDir, generatedImageDir(), kImageFiles[i], kind))
                return false;
        }
        return true;
    }));
    EXPECT_TRUE(framesKeepChanging("frames", 3.0)) << "no new frames with the broken image";
    waitUntilSinceWindow(kEscapeAt);
    ASSERT_TRUE(demo_.alive()) << "program ended by itself";
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitTimeout << " s after ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, BadImage>>& info) {
    const int file = std::get<0>(info.param);
    std::string name = file == kAllFiles ? "AllFiles" : kImageFiles[file];
    for (char& c : name) {
        if (c == '.') c = '_';
    }
    return name + "_" + badImageName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EachFileAndAll, BadImages,
                         ::testing::Combine(::testing::Range(0, kAllFiles + 1),
                                            ::testing::Values(BadImage::Missing, BadImage::Empty,
                                                              BadImage::Truncated, BadImage::Side64,
                                                              BadImage::Side512, BadImage::RandomBytes)),
                         caseName);

}  // namespace
}  // namespace e2e
