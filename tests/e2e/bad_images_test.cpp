// Start-up with broken image files: with any one image, or all four, missing,
// empty, cut short, of the wrong side or pure noise, the program still opens
// its window, keeps drawing and exits with status 0 after ESC. An image name
// that is a FIFO or a device is not read at all (reading it could block for
// ever, or never end): the program starts at once and draws without that
// image; a directory reads as a file whose every byte is past its end. Each
// image that gave fewer bytes than a whole one is named, with the run
// folder, in one line on stderr, written before the window is up; a file
// with enough bytes is read as an image, whatever they hold, and with all
// four read nothing at all is written there.
#include <filesystem>
#include <ostream>
#include <sys/stat.h>
#include <vector>

#include "bmp_fixtures.h"
#include "demo_fixture.h"
#include "held_clock_fixture.h"
#include "scene_regions.h"
#include "unread_images_said.h"

namespace e2e {
namespace {

constexpr int kAllFiles = kImageFileCount;  // index past the four files: break every one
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

// The kinds that give at least the header and the side's pixels, and so are
// read as images: the 512 x 512 file has more bytes than either side needs,
// the noise as many as the real image. The other kinds give fewer.
bool readAsImage(BadImage kind) { return kind == BadImage::Side512 || kind == BadImage::RandomBytes; }

// The images the line must name, in load order: the one file, or all four,
// when they are broken; none otherwise.
std::vector<std::string> unreadImages(bool allFour, int file, bool broken) {
    std::vector<std::string> names;
    for (int i = 0; i < kImageFileCount; ++i) {
        if (broken && (allFour || i == file)) names.push_back(kImageFiles[i]);
    }
    return names;
}

// Judges the program's stderr as written so far. Read while the program
// runs, it must hold the line already: that comes once the images are
// loaded, before the window. On the fixture of either kind of clock.
template <class Fixture>
class StderrJudged : public Fixture {
protected:
    void expectUnreadImagesSaid(const std::vector<std::string>& unread) {
        const std::string folder = std::filesystem::canonical(this->runDir_).string();
        const std::string problem = unreadImagesProblem(stderrOf(this->runDir_), unread, folder);
        EXPECT_EQ(problem, "");
    }
};

class BadImages : public StderrJudged<DemoTest>, public ::testing::WithParamInterface<BrokenSet> {};

TEST_P(BadImages, ProgramDrawsExitsCleanlyAndNamesTheImagesItCouldNotRead) {
    const auto [file, kind] = GetParam();
    ASSERT_TRUE(launch([file = file, kind = kind](const std::string& runDir) {
        for (int i = 0; i < kAllFiles; ++i) {
            if ((file == i || file == kAllFiles) && !writeBadImage(runDir, generatedImageDir(), kImageFiles[i], kind))
                return false;
        }
        return true;
    }));
    EXPECT_TRUE(framesKeepChanging("frames", 3.0)) << "no new frames with the broken image";
    const std::vector<std::string> unread = unreadImages(file == kAllFiles, file, !readAsImage(kind));
    expectUnreadImagesSaid(unread);
    waitUntilSinceWindow(kEscapeIgnoredUntil);
    ASSERT_TRUE(demo_.alive()) << "program ended by itself";
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitTimeout << " s after ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
    // Still the one line, or nothing: the fade and the exit add none.
    expectUnreadImagesSaid(unread);
}

std::string caseName(const ::testing::TestParamInfo<BrokenSet>& info) {
    std::string name = info.param.file == kAllFiles ? "AllFiles" : kImageFiles[info.param.file];
    for (char& c : name) {
        if (c == '.') c = '_';
    }
    return name + "_" + badImageName(info.param.kind);
}

INSTANTIATE_TEST_SUITE_P(EachFileAndAll, BadImages, ::testing::ValuesIn(allBrokenSets()), caseName);

// Not regular files: nothing writes the FIFO, so an open or a read of it
// would wait for ever; /dev/zero never ends, and read as a font it would
// give a sheet of zeros, transparent, where no font gives solid glyph cells.
enum class SpecialFile { Fifo, Device, Directory };

struct SpecialCase {
    SpecialFile kind;
    bool allFour;  // every image name, or font.bmp alone
};

std::string specialName(const ::testing::TestParamInfo<SpecialCase>& info) {
    const char* kind = info.param.kind == SpecialFile::Fifo     ? "Fifo"
                       : info.param.kind == SpecialFile::Device ? "Device"
                                                                : "Directory";
    return std::string(info.param.allFour ? "AllFiles_" : "font_bmp_") + kind;
}

// The case by its name in the test list, not by its bytes.
void PrintTo(const SpecialCase& c, std::ostream* out) { *out << specialName({c, 0}); }

bool makeSpecialFile(const std::string& path, SpecialFile kind) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    switch (kind) {
        case SpecialFile::Fifo: return mkfifo(path.c_str(), 0600) == 0;
        case SpecialFile::Device: std::filesystem::create_symlink("/dev/zero", path, ec); return !ec;
        case SpecialFile::Directory: return std::filesystem::create_directory(path, ec);
    }
    return false;
}

// The message line drawn without a font texture, or with a white one (from
// the directory), is a row of solid cells; glyphs are thin strokes.
constexpr int kPlainMessageMinSolid = 1500;
// The first message shows for three seconds of the program's clock, which
// stands at 0 until it is seen; a loaded machine draws its frames late.
constexpr double kMessageTimeout = 20.0;

class SpecialImageFiles : public StderrJudged<HeldClockTest>, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialImageFiles, StartAtOnceDrawnPlainExitCleanlyAndAreNamed) {
    const SpecialCase c = GetParam();
    Launch how;
    how.setup = [c](const std::string& runDir) {
        for (int i = 0; i < kAllFiles; ++i) {
            if ((c.allFour || i == 0) && !makeSpecialFile(runDir + "/" + kImageFiles[i], c.kind)) return false;
        }
        return true;
    };
    ASSERT_TRUE(launchHeld(how));
    const PixelTest text = isGreyAtLeast(kTextLevel);
    auto [image, plain] = shotWithin("message", kMessageTimeout, [&](const Image& i) {
        return countSolid(i, kMessageBand, text) >= kPlainMessageMinSolid;
    });
    note("message_solid_pixels", countSolid(image, kMessageBand, text));
    EXPECT_TRUE(plain) << "no message line of solid cells at 0 s";
    // Past the first second, where ESC counts, and on in real time.
    ASSERT_TRUE(advanceClockTo(kEscapeIgnoredUntil));
    runClock();
    EXPECT_TRUE(framesKeepChanging("frames", 3.0)) << "no new frames";
    // The directory gives a white texture, but no image was read from it.
    const std::vector<std::string> unread = unreadImages(c.allFour, 0, true);
    expectUnreadImagesSaid(unread);
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitTimeout << " s after ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
    expectUnreadImagesSaid(unread);
}

INSTANTIATE_TEST_SUITE_P(NotRegularFiles, SpecialImageFiles,
                         ::testing::Values(SpecialCase{SpecialFile::Fifo, false}, SpecialCase{SpecialFile::Device, false},
                                           SpecialCase{SpecialFile::Directory, false},
                                           SpecialCase{SpecialFile::Fifo, true}, SpecialCase{SpecialFile::Device, true}),
                         specialName);

}  // namespace
}  // namespace e2e
