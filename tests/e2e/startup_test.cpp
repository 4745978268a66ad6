// What the program shows on its own after start: one full-screen window
// that keeps presenting frames, the first message line, the title splash,
// the particle glow at the centre and the planet on its orbit.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_command.h"
#include "demo_fixture.h"
#include "held_clock_fixture.h"
#include "scene_regions.h"

namespace e2e {
namespace {

constexpr int kNewFramePixels = 50;
constexpr int kChannelNoise = 8;
// A loaded machine or a sanitizer build may take a while for a frame.
constexpr double kNewFrameTimeout = 3.0;
constexpr int kStemMinPixels = 5;

// Around the title's anchor at (10 %, 20 %) of the window, with room for
// its drift and jumps; away from the scene centre.
constexpr Rect kTitleRegion{51, 38, 560, 230};
constexpr int kTitleLevel = 40;
constexpr int kTitleMinSolid = 150;
constexpr int kTitleRowMinPixels = 6;
constexpr int kTitleMinRows = 30;
constexpr int kBrightTitleLevel = 80;  // above what alpha 0.3 lets through
constexpr int kBrightTitleMinSolid = 50;
constexpr int kFaintTitleLevel = 10;
constexpr int kFaintTitleMinSolid = 40;
constexpr int kTitleGoneMaxSolid = 10;
// The title's times on the held clock: alpha 1 at the start, about 0.29 at
// five seconds, none drawn from ten seconds on.
constexpr double kFaintTitleAt = 5.0;
constexpr double kTitleEnd = 10.0;

// The glow, lit in full once the fade-in is over.
constexpr double kGlowAt = 3.0;
constexpr Rect kCornerBox{40, 520, 240, 720};
constexpr int kGlowOverCornerFactor = 5;

constexpr double kCentreX = kScreenWidth / 2.0;
constexpr double kCentreY = kScreenHeight / 2.0;
constexpr double kCentreExclusion = 90;
constexpr double kOrbitMaxOffAxis = 45;
constexpr double kPlanetMinTravel = 15;

// What a frame at a held time shows comes within this; the frames of a
// loaded machine take a second or two.
constexpr double kHeldFrameTimeout = 20.0;

using Startup = HeldClockTest;
using StartupOnDesktop = DemoOnDesktop;

TEST_P(StartupOnDesktop, OpensOneFullScreenWindowThatKeepsPresentingFrames) {
    ASSERT_TRUE(launchOnDesktop());
    EXPECT_TRUE(waitForWindowSize(kScreenWidth, kScreenHeight, 10.0)) << "window never took the screen's size";
    const std::vector<WindowInfo> windows = client_.topLevelWindows();
    std::vector<WindowInfo> viewable;
    for (const WindowInfo& w : windows)
        if (w.viewable) viewable.push_back(w);
    std::string listing;
    for (const WindowInfo& w : viewable)
        listing += " \"" + w.name + "\" " + std::to_string(w.width) + "x" + std::to_string(w.height) + "+" +
                   std::to_string(w.x) + "+" + std::to_string(w.y) + ";";
    ASSERT_EQ(viewable.size(), 1u) << "expected exactly one mapped top-level window, seen:" << listing;
    EXPECT_EQ(viewable[0].name, kWindowTitle);
    EXPECT_EQ(viewable[0].width, kScreenWidth);
    EXPECT_EQ(viewable[0].height, kScreenHeight);
    EXPECT_LE(std::abs(viewable[0].x), kMaxCornerOffset);
    EXPECT_LE(std::abs(viewable[0].y), kMaxCornerOffset);
    note("window_x", viewable[0].x);
    note("window_y", viewable[0].y);

    waitUntilSinceWindow(1.0);
    Image previous = shot("frame_0");
    for (int i = 1; i <= 4; ++i) {
        pause(0.6);
        auto [next, changed] = shotWithin("frame_" + std::to_string(i), kNewFrameTimeout, [&](const Image& image) {
            return countDifferent(previous, image, kChannelNoise) >= kNewFramePixels;
        });
        EXPECT_TRUE(changed) << "capture " << i << " equals the one before for " << kNewFrameTimeout
                             << " s: no new frame was presented";
        previous = next;
    }
    EXPECT_TRUE(demo_.alive());
    EXPECT_EQ(client_.topLevelWindows().size(), windows.size()) << "windows opened or closed while it ran";
}

PYRELUX_ON_EACH_DESKTOP(StartupOnDesktop);

// The first line is shown at the start, with the clock's first reading, and
// lasts until 3 s on the program's clock: drawn at its last millisecond
// before, gone at 3 s.
constexpr double kMessageLastShown = 2.999;
constexpr double kMessageGoneAt = 3.0;

int messageRows(const Image& image) {
    return countRows(image, kMessageBand, isGreyAtLeast(kTextLevel), kMessageRowMinPixels);
}

TEST_F(Startup, FirstMessageLineShowsUntilAboutThreeSeconds) {
    ASSERT_TRUE(launchHeld());
    PixelTest text = isGreyAtLeast(kTextLevel);
    auto [shown, seen] = shotWithin("message_shown", kHeldFrameTimeout, [](const Image& i) {
        return messageRows(i) >= kMessageMinRows;
    });
    note("message_text_rows", messageRows(shown));
    ASSERT_TRUE(seen) << "no line of text at the top left at 0 s";
    auto span = rowSpan(shown, kMessageBand, text, kMessageRowMinPixels);
    ASSERT_TRUE(span.has_value());
    EXPECT_GE(span->first, 5) << "text starts above the message band";
    EXPECT_LE(span->second, 25) << "text reaches below the message band";
    auto left = leftmostColumn(shown, {0, 4, 320, 27}, text, kStemMinPixels);
    ASSERT_TRUE(left.has_value());
    note("message_left_x", *left);
    EXPECT_GE(*left, 8);
    EXPECT_LE(*left, 20);

    ASSERT_TRUE(holdClockAt(kMessageLastShown));
    const int rowsLast = messageRows(shot("message_last_shown"));
    note("message_text_rows_at_2_999s", rowsLast);
    EXPECT_GE(rowsLast, kMessageMinRows) << "message line gone before " << kMessageGoneAt << " s";

    ASSERT_TRUE(holdClockAt(kMessageGoneAt));
    const int rowsAfter = messageRows(shot("message_gone"));
    note("message_text_rows_after", rowsAfter);
    EXPECT_EQ(rowsAfter, 0) << "message line still drawn at " << kMessageGoneAt << " s";
}

TEST_F(Startup, TitleSplashIsLargeAndFadesOutWithinTenSeconds) {
    ASSERT_TRUE(launchHeld());
    PixelTest bright = isGreyAtLeast(kTitleLevel);
    // At 0 s the scene is still dark and the title at its brightest.
    auto [early, seen] = shotWithin("title_early", kHeldFrameTimeout, [&](const Image& i) {
        return countSolid(i, kTitleRegion, bright) >= kTitleMinSolid;
    });
    int solid = countSolid(early, kTitleRegion, bright);
    note("title_solid_pixels", solid);
    ASSERT_TRUE(seen) << "no bold bright text in the upper left at 0 s";
    EXPECT_GE(countSolid(early, kTitleRegion, isGreyAtLeast(kBrightTitleLevel)), kBrightTitleMinSolid)
        << "title not bright at the start";
    int rows = countRows(early, kTitleRegion, isGreyAtLeast(kTitleLevel), kTitleRowMinPixels);
    note("title_text_rows", rows);
    EXPECT_GE(rows, kTitleMinRows) << "text too small for the title";

    // At five seconds the title's alpha is about 0.29: faint but there.
    ASSERT_TRUE(holdClockAt(kFaintTitleAt));
    Image faint = shot("title_faint");
    int faintSolid = countSolid(faint, kTitleRegion, isGreyAtLeast(kFaintTitleLevel));
    note("title_faint_solid_pixels", faintSolid);
    EXPECT_GE(faintSolid, kFaintTitleMinSolid) << "title gone well before ten seconds";
    // White text at alpha 0.3 cannot reach the level of the early capture.
    int stillBright = countSolid(faint, kTitleRegion, isGreyAtLeast(kBrightTitleLevel));
    note("title_bright_solid_pixels_at_5s", stillBright);
    EXPECT_LE(stillBright, kTitleGoneMaxSolid) << "title not fading";

    // From ten seconds on no title is drawn.
    ASSERT_TRUE(holdClockAt(kTitleEnd));
    int lateSolid = countSolid(shot("title_gone"), kTitleRegion, isGreyAtLeast(kFaintTitleLevel));
    note("title_solid_pixels_after", lateSolid);
    EXPECT_LE(lateSolid, kTitleGoneMaxSolid) << "title still drawn at ten seconds";
}

TEST_F(Startup, OrangeGlowSitsAtTheCentre) {
    ASSERT_TRUE(launchHeld());
    ASSERT_TRUE(advanceClockTo(kGlowAt));
    Image image = shot("glow");
    int centre = countPixels(image, kCentreBox, isOrange);
    int corner = countPixels(image, kCornerBox, isOrange);
    note("glow_centre_orange", centre);
    note("glow_corner_orange", corner);
    EXPECT_GE(centre, kGlowMinOrange) << "no orange glow around the centre";
    EXPECT_GE(centre, kGlowOverCornerFactor * (corner + 1)) << "orange not concentrated at the centre";
}

// The planet starts behind the glow and circles it; seen from the axis its
// orbit lies on the window's horizontal midline.
TEST_F(Startup, PlanetCirclesTheCentreOnTheMidline) {
    ASSERT_TRUE(launchHeld());
    std::vector<DenseArea> seen;
    for (double t : {5.0, 8.0}) {
        // Frame by frame: the planet moves by the frames' steps.
        ASSERT_TRUE(advanceClockTo(t));
        Image image = shot("planet_" + std::to_string(static_cast<int>(t)));
        DenseArea planet = findDenseArea(image, kWholeWindow, isPlanetColour, kPlanetBlockMinPixels);
        note("planet_pixels", planet.pixels);
        note("planet_x", planet.cx);
        note("planet_y", planet.cy);
        EXPECT_GE(planet.pixels, kPlanetMinPixels) << "no planet-coloured area at " << t << " s";
        if (planet.pixels < kPlanetMinPixels) continue;
        EXPECT_GE(std::hypot(planet.cx - kCentreX, planet.cy - kCentreY), kCentreExclusion)
            << "planet not on its orbit at " << t << " s";
        EXPECT_LE(std::abs(planet.cy - kCentreY), kOrbitMaxOffAxis) << "planet off the horizontal orbit";
        EXPECT_LT(planet.cx, kCentreX) << "in its first quarter orbit the planet is left of the centre";
        seen.push_back(planet);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GE(std::abs(seen[1].cx - seen[0].cx), kPlanetMinTravel) << "planet does not move along its orbit";
}

// Start-up errors that nothing forgives end the run as freeglut ends it:
// its message after "freeglut (PROGRAM): " on standard error, and status 1.
enum class Server { None, Dead, WithoutGlx };

struct StartFailure {
    const char* name;
    Server server;
    const char* message;  // "%s" stands for the display's name
};

const StartFailure kStartFailures[] = {
    {"NoDisplay", Server::None, "failed to open display '%s'"},
    {"DisplayNobodyServes", Server::Dead, "failed to open display '%s'"},
    {"ServerWithoutGlx", Server::WithoutGlx, "OpenGL GLX extension not supported by display '%s'"},
};

void PrintTo(const StartFailure& f, std::ostream* out) { *out << f.name; }

// A display number with no server: neither its socket file, nor its lock,
// nor an abstract socket of that name. The servers of the tests count up
// from 0, so it is looked for far above them.
std::string deadDisplay() {
    std::ifstream unixSockets("/proc/net/unix");
    std::stringstream sockets;
    sockets << unixSockets.rdbuf();
    for (int n = 300; n < 1000; ++n) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (std::filesystem::exists(socket) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            continue;
        if (sockets.str().find(socket + "\n") != std::string::npos) continue;
        return ":" + std::to_string(n);
    }
    return "";
}

std::string withDisplay(const char* message, const std::string& display) {
    std::string text = message;
    text.replace(text.find("%s"), 2, display);
    return text;
}

constexpr double kFailureTimeout = 20.0;
constexpr int kFatalStatus = 1;

class StartFailures : public ::testing::TestWithParam<StartFailure> {};

TEST_P(StartFailures, EndWithFreeglutsMessageAndStatusOne) {
    const StartFailure& f = GetParam();
    XvfbServer server;
    std::string display;
    if (f.server == Server::Dead) display = deadDisplay();
    if (f.server == Server::WithoutGlx) {
        ASSERT_TRUE(server.start(XvfbServer::kDefaultScreen, {"-extension", "GLX"})) << "Xvfb did not start";
        display = server.displayName();
    }
    ASSERT_TRUE(f.server == Server::None || !display.empty()) << "no display to try";
    std::vector<std::string> command{demoBinaryPath()};
    if (!display.empty()) command.insert(command.end(), {"-display", display});
    const std::string folder = testOutputDir() + "/runs/StartFailures_" + f.name;
    ASSERT_TRUE(prepareEmptyDir(folder));

    // Without a display argument and with DISPLAY unset, no display is named.
    Command start;
    start.argv = command;
    start.folder = folder;
    start.unsetEnv = {"DISPLAY"};
    const CommandOutput run = runForOutput(start, kFailureTimeout);
    ASSERT_TRUE(run.status.has_value()) << "still running after " << kFailureTimeout << " s";
    EXPECT_EQ(exitCodeOf(*run.status), kFatalStatus) << "wait status " << *run.status << "; it said: " << run.err;
    const std::string line = "freeglut (" + demoBinaryPath() + "): " + withDisplay(f.message, display) + "\n";
    EXPECT_NE(run.err.find(line), std::string::npos) << "expected " << line << "it said: " << run.err;
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Errors, StartFailures, ::testing::ValuesIn(kStartFailures),
                         [](const ::testing::TestParamInfo<StartFailure>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
