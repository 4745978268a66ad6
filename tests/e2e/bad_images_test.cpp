// Start-up with broken image files: with any one image, or all four, missing,
// empty, cut short, of the wrong side or pure noise, the program still opens
// its window, keeps drawing and exits with status 0 after ESC.
#include <ostream>
#include <vector>

#include "bmp_fixtures.h"
#include "demo_fixture.h"

namespace e2e {
namespace {

constexpr int kAllFiles = kImageFileCount;  // index past the four files: break every one
constexpr double kEscapeAt = 1.1;  // program time past one second, so ESC counts
constexpr double kExitTimeout = 10.0;

struct BrokenSet {
    int file;  // index into kImageFiles, or kAllFiles
    BadImage kind;
};

// Printed into the test's listing: "earth_256.bmp Truncated".
void PrintTo(const BrokenSet& set, std::ostream* out) {
    *out << (set.file == kAllFiles ? "all four images" : kImageFiles[set.file]) << " " << badImageName(set.kind);
}

std::vector<BrokenSet> allBrokenSets() {
    std::vector<BrokenSet> sets;
    for (int file = 0; file <= kAllFiles; ++file) {
        for (BadImage kind : {BadImage::Missing, BadImage::Empty, BadImage::Truncated, BadImage::Side64,
                              BadImage::Side512, BadImage::RandomBytes})
            sets.push_back({file, kind});
    }
    return sets;
}

class BadImages : public DemoTest, public ::testing::WithParamInterface<BrokenSet> {};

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

std::string caseName(const ::testing::TestParamInfo<BrokenSet>& info) {
    std::string name = info.param.file == kAllFiles ? "AllFiles" : kImageFiles[info.param.file];
    for (char& c : name) {
        if (c == '.') c = '_';
    }
    return name + "_" + badImageName(info.param.kind);
}

INSTANTIATE_TEST_SUITE_P(EachFileAndAll, BadImages, ::testing::ValuesIn(allBrokenSets()), caseName);

}  // namespace
}  // namespace e2e
