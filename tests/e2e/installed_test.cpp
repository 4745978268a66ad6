// The installed command as a user starts it, from both installs the tests
// make: a prefix install (bin/, libexec/pyrelux/, share/pyrelux/) and the
// Debian package unpacked (its games layout under /usr). Started from a
// folder that holds none of the images, directly or through a link, with
// DISPLAY unset so that only the arguments it passes on name the server.
// The picture must show all four images found: the message line in glyphs,
// the glow soft, the planet and the moon textured. A missing image is no
// error to the program, so only the picture tells. Beside that: what the
// launcher answers itself, its status, the menu entry's command, and what it
// says when its program or its image folder has gone.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <sys/wait.h>

#include "command_run.h"
#include "demo_fixture.h"
#include "scene_regions.h"

namespace e2e {
namespace {

// The first message line, up to about 3 s. Its glyphs are thin strokes: few
// white pixels have white neighbours all round. With no font sheet each
// glyph is a solid white block.
constexpr double kMessageLatest = 2.6;
constexpr int kGlyphMaxSolidWhite = 150;

// The glow is a soft ball about 60 px across its core. Without the smoke
// image each particle is a flat square, and their squares reach far out.
constexpr Rect kAroundCentre{312, 184, 712, 584};
constexpr int kGlowMaxOrangeOutside = 300;

// The planet shows ocean and land from its texture; white without it. The
// moon, seen beside the planet from about 7 to 10 s: its texture is a
// dim, slightly warm grey; untextured it is lit pure white up to full
// brightness. Stars are 2 x 2 dots, so pixels with lit neighbours all
// round are the moon's.
constexpr double kMoonFrom = 7.0;
constexpr double kMoonUntil = 10.0;
constexpr double kMoonPollSeconds = 0.3;
constexpr int kMoonSearchRadius = 70;
constexpr int kMoonLevel = 40;
constexpr int kMoonMaxSpread = 16;
constexpr int kMoonMinSolid = 10;
constexpr int kUntexturedLevel = 200;

constexpr double kExitTimeout = 6.0;
// The program takes no Esc in its first second (Esc then only hides the help
// screen); its clock has run at least as long as the window has been seen.
constexpr double kEscapeCountsFrom = 1.1;
constexpr double kCommandTimeout = 20.0;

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


namespace fs = std::filesystem;

// One installed tree: where it lies on disk, the prefix its paths were made
// for, and its three folders under that prefix.
struct Install {
    std::string name;
    std::string root;
    std::string prefix;
    std::string commandDir, programDir, imageDir;

    std::string launcher() const { return root + "/" + commandDir + "/pyrelux"; }
    std::string program() const { return root + "/" + programDir + "/pyrelux"; }
    std::string images() const { return root + "/" + imageDir; }
    std::string menuEntry() const { return root + "/share/applications/" PYRELUX_APP_ID ".desktop"; }
};

enum class InstallKind { Prefix, Package };

// The layouts users get: their own prefix keeps bin/, libexec/ and share/;
// the package follows Debian's policy for games.
Install installOf(InstallKind kind) {
    if (kind == InstallKind::Prefix) return {"Prefix", INSTALLED_PREFIX, INSTALLED_PREFIX, "bin", "libexec/pyrelux", "share/pyrelux"};
    return {"Package", PACKAGE_ROOT "/usr", "/usr", "games", "lib/games/pyrelux", "share/games/pyrelux"};
}

std::string kindName(InstallKind kind) { return installOf(kind).name; }
void PrintTo(InstallKind kind, std::ostream* out) { *out << kindName(kind); }

std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// An emptied folder of the test's own under the build folder.
std::string scratchFolder(const std::string& suffix) {
    const std::string folder = testOutputDir() + "/runs/" + currentTestName() + suffix;
    EXPECT_TRUE(prepareEmptyDir(folder)) << "cannot prepare " << folder;
    return folder;
}

std::string canonical(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::canonical(path, ec);
    return ec ? "(" + path + " not found)" : p.string();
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

// ---- Started as a user starts it, and judged by its picture.

struct RunCase {
    InstallKind kind;
    bool throughLink;  // a symbolic link to the launcher in another folder
};

void PrintTo(const RunCase& run, std::ostream* out) {
    *out << kindName(run.kind) << (run.throughLink ? " through a link" : " directly");
}

class InstalledRun : public DemoTest, public ::testing::WithParamInterface<RunCase> {
protected:
    void checkMessageGlyphs();
    void checkGlow();
    void checkPlanetAndMoon();
};

void InstalledRun::checkMessageGlyphs() {
    PixelTest text = isGreyAtLeast(kTextLevel);
    auto [image, seen] = shotUntil("message", kMessageLatest, [&](const Image& i) {
        return countRows(i, kMessageBand, text, kMessageRowMinPixels) >= kMessageMinRows;
    });
    ASSERT_TRUE(seen) << "no message line at the top left in the first " << kMessageLatest << " s";
    int solid = countSolid(image, kMessageBand, isWhite);
    note("message_solid_white", solid);
    EXPECT_LE(solid, kGlyphMaxSolidWhite) << "the message line is drawn in blocks: the font sheet was not found";
}

void InstalledRun::checkGlow() {
    waitUntilSinceWindow(3.0);
    Image image = shot("glow");
    int centre = countPixels(image, kCentreBox, isOrange);
    int outside = countPixels(image, kAroundCentre, isOrange) - centre;
    note("glow_centre_orange", centre);
    note("glow_outside_orange", outside);
    EXPECT_GE(centre, kGlowMinOrange) << "no orange glow at the centre";
    EXPECT_LE(outside, kGlowMaxOrangeOutside) << "the glow reaches far out in squares: the smoke image was not found";
}

void InstalledRun::checkPlanetAndMoon() {
    waitUntilSinceWindow(kMoonFrom);
    int bestMoon = -1, bright = 0;
    while (sinceWindow() < kMoonUntil) {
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
        pause(kMoonPollSeconds);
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
    ASSERT_TRUE(launch(how));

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
    waitUntilSinceWindow(kEscapeCountsFrom);
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitTimeout << " s after ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

std::string runCaseName(const ::testing::TestParamInfo<RunCase>& info) {
    return kindName(info.param.kind) + (info.param.throughLink ? "ThroughALink" : "Directly");
}

INSTANTIATE_TEST_SUITE_P(EachInstall, InstalledRun,
                         ::testing::Values(RunCase{InstallKind::Prefix, false}, RunCase{InstallKind::Prefix, true},
                                           RunCase{InstallKind::Package, false},
                                           RunCase{InstallKind::Package, true}),
                         runCaseName);

// ---- What the launcher answers without starting a window.

class InstalledCommand : public ::testing::TestWithParam<InstallKind> {};

std::string installName(const ::testing::TestParamInfo<InstallKind>& info) { return kindName(info.param); }

TEST_P(InstalledCommand, AnswersHelpAndVersionItselfWithoutADisplay) {
    const Install install = installOf(GetParam());
    const std::string folder = scratchFolder("");
    CommandResult version = runCommand({install.launcher(), "--version"}, folder, kCommandTimeout);
    ASSERT_TRUE(version.finished);
    EXPECT_EQ(exitCodeOf(version.status), 0) << version.err;
    EXPECT_EQ(version.out, "pyrelux " PYRELUX_VERSION "\n");

    CommandResult help = runCommand({install.launcher(), "--help"}, folder, kCommandTimeout);
    ASSERT_TRUE(help.finished);
    EXPECT_EQ(exitCodeOf(help.status), 0) << help.err;
    EXPECT_NE(help.out.find("pyrelux(6)"), std::string::npos) << "--help does not name the manual page:\n" << help.out;
    EXPECT_NE(help.out.find("Esc"), std::string::npos) << "--help does not name Esc:\n" << help.out;
}

// A display number with no server: neither its socket file, nor its lock,
// nor an abstract socket of that name.
std::string deadDisplay() {
    std::ifstream unixSockets("/proc/net/unix");
    std::stringstream sockets;
    sockets << unixSockets.rdbuf();
    for (int n = 200; n < 1000; ++n) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
        if (sockets.str().find(socket + "\n") != std::string::npos) continue;
        return ":" + std::to_string(n);
    }
    return "";
}

TEST_P(InstalledCommand, EndsWithTheProgramsOwnStatusWhenTheDisplayDoesNotAnswer) {
    const Install install = installOf(GetParam());
    const std::string folder = scratchFolder("");
    const std::string dead = deadDisplay();
    ASSERT_FALSE(dead.empty()) << "no free display number";
    CommandResult program = runCommand({install.program(), "-display", dead}, folder, kCommandTimeout);
    CommandResult launcher = runCommand({install.launcher(), "-display", dead}, folder, kCommandTimeout);
    ASSERT_TRUE(program.finished && launcher.finished);
    EXPECT_NE(exitCodeOf(program.status), 0) << "the program ended well without a display";
    EXPECT_EQ(exitCodeOf(launcher.status), exitCodeOf(program.status)) << "launcher said: " << launcher.err;
}

// The command of a desktop entry's Exec value: the value's string escapes
// undone, then its first word unquoted, with %% standing for %.
std::string execCommandOf(const std::string& value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            text += next == 's' ? ' ' : next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            text += value[i];
        }
    }
    std::string word;
    if (!text.empty() && text[0] == '"') {
        for (size_t i = 1; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) ++i;
            word += text[i];
        }
    } else {
        word = text.substr(0, text.find(' '));
    }
    for (size_t at = word.find("%%"); at != std::string::npos; at = word.find("%%", at + 1)) word.erase(at, 1);
    return word;
}

TEST_P(InstalledCommand, MenuEntryStartsTheInstalledCommandByItsFullPath) {
    const Install install = installOf(GetParam());
    std::ifstream entry(install.menuEntry());
    ASSERT_TRUE(entry) << "no menu entry " << install.menuEntry();
    std::string exec;
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    }
    // The path the command has once installed: for the package, under /usr,
    // where root's PATH does not look (it has no /usr/games).
    EXPECT_EQ(execCommandOf(exec), install.prefix + "/" + install.commandDir + "/pyrelux") << "Exec=" << exec;
}

INSTANTIATE_TEST_SUITE_P(EachInstall, InstalledCommand, ::testing::Values(InstallKind::Prefix, InstallKind::Package),
                         installName);

// ---- A damaged install: the launcher names what is missing.

enum class MissingPart { Program, ImageFolder };

struct DamageCase {
    InstallKind kind;
    MissingPart missing;
};

void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << kindName(damage.kind) << (damage.missing == MissingPart::Program ? " without its program" : " without its images");
}

class DamagedInstall : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedInstall, LauncherSaysWhatIsMissingAndToReinstall) {
    const Install original = installOf(GetParam().kind);
    Install copy = original;
    copy.root = scratchFolder("") + "/tree";
    std::error_code ec;
    fs::copy(original.root, copy.root, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    ASSERT_FALSE(ec) << "cannot copy " << original.root << ": " << ec.message();
    const bool programGone = GetParam().missing == MissingPart::Program;
    const std::string gone = programGone ? copy.program() : copy.images();
    ASSERT_GT(fs::remove_all(gone, ec), 0u) << "cannot remove " << gone;

    CommandResult run = runCommand({copy.launcher()}, fs::path(copy.root).parent_path().string(), kCommandTimeout);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(exitCodeOf(run.status), 1);
    const std::string named = programGone ? copy.programDir + "/pyrelux" : copy.imageDir;
    EXPECT_NE(run.err.find(named), std::string::npos) << "the message does not name " << named << ": " << run.err;
    EXPECT_NE(run.err.find("reinstall pyrelux"), std::string::npos) << "the message says: " << run.err;
}

std::string damageName(const ::testing::TestParamInfo<DamageCase>& info) {
    return kindName(info.param.kind) + (info.param.missing == MissingPart::Program ? "WithoutProgram" : "WithoutImages");
}

INSTANTIATE_TEST_SUITE_P(EachInstall, DamagedInstall,
                         ::testing::Values(DamageCase{InstallKind::Prefix, MissingPart::Program},
                                           DamageCase{InstallKind::Prefix, MissingPart::ImageFolder},
                                           DamageCase{InstallKind::Package, MissingPart::Program},
                                           DamageCase{InstallKind::Package, MissingPart::ImageFolder}),
                         damageName);

}  // namespace
}  // namespace e2e
