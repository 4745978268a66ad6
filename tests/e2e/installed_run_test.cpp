// The installed command started as a user starts it, from both installed
// trees (a prefix install and the unpacked package), directly or through a
// link in another folder, from a folder that holds none of the images and
// with DISPLAY unset, so that only the arguments it passes on name the
// server. The picture must show all four images found: the message line in
// glyphs, the glow soft, the planet and the moon textured. With an image
// gone from the install the program still starts, and the one line it says
// on stderr about it comes through the launcher, naming the image folder.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include "demo_fixture.h"
#include "held_clock_fixture.h"
#include "installed_trees.h"
#include "scene_regions.h"
#include "unread_images_said.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The first message line, up to 3 s: at 0 s on the held clock. Its glyphs
// are thin strokes: few white pixels have white neighbours all round. With
// no font sheet each glyph is a solid white block. A loaded machine draws
// its frames late.
constexpr double kMessageTimeout = 20.0;
constexpr int kGlyphMaxSolidWhite = 150;

// The glow is a soft ball about 60 px across its core. Without the smoke
// image each particle is a flat square, and their squares reach far out.
constexpr Rect kAroundCentre{312, 184, 712, 584};
constexpr int kGlowMaxOrangeOutside = 300;

// The planet shows ocean and land from its texture; white without it. The
// moon, seen beside the planet from about 7 to 10 s: its texture is a
// dim, slightly warm grey; untextured it is lit pure white up to full
// brightness. Stars are 2 x 2 dots, so pixels with lit neighbours all
// round are the moon's. The clock moves on a step a frame and the picture
// is looked at every half second of it.
constexpr double kMoonFrom = 7.0;
constexpr double kMoonUntil = 10.0;
constexpr double kMoonLookEvery = 0.5;
constexpr double kGlowAt = 3.0;
constexpr int kMoonSearchRadius = 70;
constexpr int kMoonLevel = 40;
constexpr int kMoonMaxSpread = 16;
constexpr int kMoonMinSolid = 10;
constexpr int kUntexturedLevel = 200;

constexpr double kExitTimeout = 10.0;

bool isMoonGrey(const Rgb& p) {
    int top = std::max({p.r, p.g, p.b});
    int bottom = std::min({p.r, p.g, p.b});
    return top >= kMoonLevel && top - bottom <= kMoonMaxSpread;
}

bool isBrightGrey(const Rgb& p) { return isMoonGrey(p) && std::min({p.r, p.g, p.b}) >= kUntexturedLevel; }

Rect around(const DenseArea& area, int radius) {
    int x = static_cast<int>(std::lround(area.cx));
    int y = static_cast<int>(std::lround(area.cy));
    return {x - radius, y - radius, x + radius, y + radius};
}

// The arguments of a running process, program name first.
std::vector<std::string> commandLineOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> words;
    for (std::string word; std::getline(in, word, '\0');) words.push_back(word);
    return words;
}

std::string quoted(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += " \"" + w + "\"";
    return text;
}

struct RunCase {
    InstallKind kind;
    bool throughLink;  // a symbolic link to the launcher in another folder
};

void PrintTo(const RunCase& run, std::ostream* out) {
    *out << kindName(run.kind) << (run.throughLink ? " through a link" : " directly");
}

class InstalledRun : public HeldClockTest, public ::testing::WithParamInterface<RunCase> {
protected:
    void checkMessageGlyphs();
    void checkGlow();
    void checkPlanetAndMoon();
};

void InstalledRun::checkMessageGlyphs() {
    PixelTest text = isGreyAtLeast(kTextLevel);
    auto [image, seen] = shotWithin("message", kMessageTimeout, [&](const Image& i) {
        return countRows(i, kMessageBand, text, kMessageRowMinPixels) >= kMessageMinRows;
    });
    ASSERT_TRUE(seen) << "no message line at the top left at 0 s";
    int solid = countSolid(image, kMessageBand, isWhite);
    note("message_solid_white", solid);
    EXPECT_LE(solid, kGlyphMaxSolidWhite) << "the message line is drawn in blocks: the font sheet was not found";
}

void InstalledRun::checkGlow() {
    ASSERT_TRUE(advanceClockTo(kGlowAt));
    Image image = shot("glow");
    int centre = countPixels(image, kCentreBox, isOrange);
    int outside = countPixels(image, kAroundCentre, isOrange) - centre;
    note("glow_centre_orange", centre);
    note("glow_outside_orange", outside);
    EXPECT_GE(centre, kGlowMinOrange) << "no orange glow at the centre";
    EXPECT_LE(outside, kGlowMaxOrangeOutside) << "the glow reaches far out in squares: the smoke image was not found";
}

void InstalledRun::checkPlanetAndMoon() {
    int bestMoon = -1, bright = 0;
    for (double t = kMoonFrom; t <= kMoonUntil; t += kMoonLookEvery) {
        ASSERT_TRUE(advanceClockTo(t));
        Image image = shot("planet_and_moon");
        DenseArea planet = findDenseArea(image, kWholeWindow, isPlanetColour, kPlanetBlockMinPixels);
        if (planet.pixels >= kPlanetMinPixels) {
            Rect near = around(planet, kMoonSearchRadius);
            int moon = countSolid(image, near, isMoonGrey);
            if (moon > bestMoon) {
                bestMoon = moon;
                bright = countSolid(image, near, isBrightGrey);
            }
        }
    }
    note("moon_solid_grey", bestMoon);
    note("moon_solid_bright", bright);
    ASSERT_GE(bestMoon, 0) << "no textured planet seen: the earth image was not found";
    ASSERT_GE(bestMoon, kMoonMinSolid) << "no moon seen beside the planet";
    EXPECT_EQ(bright, 0) << "the moon is lit pure white: the moon image was not found";
}

TEST_P(InstalledRun, StartsTheProgramInItsImageFolderWithTheArgumentsUnchanged) {
    const Install install = installOf(GetParam().kind);
    Launch how;
    how.program = install.launcher();
    if (GetParam().throughLink) {
        how.program = scratchFolder(".link") + "/pyrelux";
        fs::create_symlink(install.launcher(), how.program);
    }
    how.emptyFolder = true;
    how.displayByArgument = true;
    // Words the shell would split or expand if the launcher let it.
    how.arguments = {"two words", "*", ""};
    ASSERT_TRUE(launchHeld(how));

    // The launcher replaced itself with the program.
    std::vector<std::string> words = commandLineOf(demo_.pid());
    std::vector<std::string> expected{"-display", server_.displayName()};
    expected.insert(expected.end(), how.arguments.begin(), how.arguments.end());
    ASSERT_FALSE(words.empty());
    words.erase(words.begin());
    EXPECT_EQ(words, expected) << "passed:" << quoted(expected) << "; the program got:" << quoted(words);
    const std::string process = "/proc/" + std::to_string(demo_.pid());
    EXPECT_EQ(canonical(process + "/exe"), canonical(install.program()));
    EXPECT_EQ(canonical(process + "/cwd"), canonical(install.images()));

    checkMessageGlyphs();
    checkGlow();
    checkPlanetAndMoon();
    // Past the first second, where ESC counts; the fade-out on in real time.
    runClock();
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitTimeout << " s after ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

std::string runCaseName(const ::testing::TestParamInfo<RunCase>& info) {
    return kindName(info.param.kind) + (info.param.throughLink ? "ThroughALink" : "Directly");
}

std::vector<RunCase> allRunCases() {
    std::vector<RunCase> cases;
    for (InstallKind kind : installedKinds()) {
        for (bool throughLink : {false, true}) cases.push_back({kind, throughLink});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachInstall, InstalledRun, ::testing::ValuesIn(allRunCases()), runCaseName);

class InstalledWithoutAnImage : public DemoTest, public ::testing::WithParamInterface<InstallKind> {};

TEST_P(InstalledWithoutAnImage, LauncherStartsItAndPassesOnTheLineThatNamesTheImage) {
    const std::string gone = "earth_256.bmp";
    std::string error;
    // A folder name with a space, as users' folders may have.
    const Install copy = copyOfInstall(installOf(GetParam()), scratchFolder(".tree") + "/a tree", error);
    ASSERT_EQ(error, "");
    ASSERT_TRUE(fs::remove(copy.images() + "/" + gone)) << "no " << gone << " in " << copy.images();
    Launch how;
    how.program = copy.launcher();
    how.emptyFolder = true;
    how.displayByArgument = true;
    ASSERT_TRUE(launch(how));
    EXPECT_TRUE(framesKeepChanging("frames", 3.0)) << "no new frames without " << gone;
    // Said at start, before the window is up.
    EXPECT_EQ(unreadImagesProblem(stderrOf(runDir_), {gone}, canonical(copy.images())), "");
    waitUntilSinceWindow(kEscapeIgnoredUntil);
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitTimeout << " s after ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

std::string installName(const ::testing::TestParamInfo<InstallKind>& info) { return kindName(info.param); }

INSTANTIATE_TEST_SUITE_P(EachInstall, InstalledWithoutAnImage, ::testing::ValuesIn(installedKinds()), installName);

}  // namespace
}  // namespace e2e
