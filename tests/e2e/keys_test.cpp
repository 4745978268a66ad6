// Keyboard commands sent as real key events to the program's window: help
// screen, frame-rate readout, starfield, polygon mode, full screen and ESC.
#include "demo_fixture.h"

namespace e2e {
namespace {

constexpr int kTextLevel = 60;
constexpr int kTextRowMinPixels = 15;
constexpr double kKeySettle = 0.5;  // seconds for a key's effect to be drawn

// The help screen: 29 lines from the top left, title bottom at 9 % of the
// height (69 px), last line bottom at 556 px.
constexpr Rect kHelpArea{0, 35, 520, 600};
constexpr Rect kRightHalf{560, 35, 1024, 600};
constexpr int kHelpMinRows = 150;
constexpr int kHelpGoneMaxRows = 3;

// The readout "%3d Frame/Sec" from x = width - 120 on the message line.
constexpr Rect kReadoutBand{880, 0, 1024, 40};
constexpr int kReadoutMinRows = 5;

// Stars only: right of the glow, below the text line.
constexpr Rect kStarRegion{720, 40, 1020, 740};
constexpr int kStarLevel = 40;
constexpr int kMinStarPixels = 40;

constexpr Rect kCentreBox{412, 284, 612, 484};
constexpr Rect kOutsideCentreLeft{0, 40, 412, 740};
constexpr int kLitLevel = 40;
constexpr int kTessellationSteps = 30;  // "<" presses: 40 slices down to 10

constexpr int kWindowedSide = 512;
// ESC stores the whole second it came in; the program ends 2.7 s after that
// second, so 1.7 to 2.7 s after the key. Pressed at about x.3 s it should
// end about 2.4 s later; the bounds allow for event and frame latency.
constexpr double kEscapeAt = 2.3;
constexpr double kExitMin = 1.6;
constexpr double kExitMax = 2.9;

int textRows(const Image& image, Rect r) {
    return countRows(image, r, isGreyAtLeast(kTextLevel), kTextRowMinPixels);
}

using Keys = DemoTest;

TEST_F(Keys, QuestionMarkTogglesHelpScreenAndCTogglesFrameRate) {
    ASSERT_TRUE(launch());
    // Stars in the top band would be taken for the readout's left edge, so
    // the universe is switched off first; its message stays at the left.
    ASSERT_TRUE(tap('u'));
    // From eight seconds on the fading title no longer shows through the
    // alpha test, so the upper left holds only the scene.
    waitUntilSinceWindow(8.5);
    Image before = shot("before");
    EXPECT_EQ(countRows(before, kReadoutBand, isGreyAtLeast(kTextLevel), kTextRowMinPixels / 2), 0)
        << "frame-rate readout shown before c";
    int rowsBefore = textRows(before, kHelpArea);
    note("help_area_text_rows_before", rowsBefore);

    ASSERT_TRUE(tap('c'));
    pause(kKeySettle);
    Image clock = shot("readout");
    int readoutRows = countRows(clock, kReadoutBand, isGreyAtLeast(kTextLevel), kTextRowMinPixels / 2);
    note("readout_text_rows", readoutRows);
    EXPECT_GE(readoutRows, kReadoutMinRows) << "no readout at the top right after c";
    auto left = leftmostColumn(clock, kReadoutBand, isGreyAtLeast(kTextLevel), 3);
    ASSERT_TRUE(left.has_value());
    note("readout_left_x", *left);
    EXPECT_GE(*left, kScreenWidth - 120) << "readout starts left of width - 120";

    ASSERT_TRUE(tap('?'));
    pause(kKeySettle);
    Image help = shot("help");
    int helpRows = textRows(help, kHelpArea);
    note("help_text_rows", helpRows);
    EXPECT_GE(helpRows, kHelpMinRows) << "no help screen after ?";
    EXPECT_LE(textRows(help, kRightHalf), kHelpGoneMaxRows) << "help text reaches the right half";
    auto span = rowSpan(help, kHelpArea, isGreyAtLeast(kTextLevel), kTextRowMinPixels);
    ASSERT_TRUE(span.has_value());
    note("help_first_row", span->first);
    note("help_last_row", span->second);
    EXPECT_GE(span->first, 39);  // the title's glyphs are 30 px high, bottom at 69
    EXPECT_LE(span->first, 75);
    EXPECT_GE(span->second, 535);
    EXPECT_LE(span->second, 560);

    ASSERT_TRUE(tap('?'));
    ASSERT_TRUE(tap('c'));
    pause(kKeySettle);
    Image hidden = shot("help_hidden");
    EXPECT_LE(textRows(hidden, {0, 40, 520, 600}), rowsBefore + kHelpGoneMaxRows) << "help still shown after ? again";
    // The message line may still read "Frame/Second Clock Off"; the readout
    // itself is on the right.
    EXPECT_EQ(countRows(hidden, kReadoutBand, isGreyAtLeast(kTextLevel), kTextRowMinPixels / 2), 0)
        << "readout still shown after c again";
}

TEST_F(Keys, UTogglesStarfieldAndWCyclesPolygonsLinesPoints) {
    ASSERT_TRUE(launch());
    waitUntilSinceWindow(3.0);
    Image stars = shot("stars_on");
    int starPixels = countPixels(stars, kStarRegion, isLitAtLeast(kStarLevel));
    note("star_pixels", starPixels);
    EXPECT_GE(starPixels, kMinStarPixels) << "no starfield";

    ASSERT_TRUE(tap('u'));
    pause(kKeySettle);
    int noStars = countPixels(shot("stars_off"), kStarRegion, isLitAtLeast(kStarLevel));
    note("star_pixels_after_u", noStars);
    EXPECT_LE(noStars, starPixels / 10) << "stars still drawn after u";

    // At the full tessellation of 40 the planet's edges lie about a pixel
    // apart and its outline looks filled in any mode; at 10 they do not.
    for (int i = 0; i < kTessellationSteps; ++i) ASSERT_TRUE(tap('<'));
    pause(kKeySettle);
    // Without stars every lit pixel belongs to the glow or the spheres.
    Image filled = shot("polygons");
    ASSERT_TRUE(tap('w'));
    pause(kKeySettle);
    Image lines = shot("lines");
    ASSERT_TRUE(tap('w'));
    pause(kKeySettle);
    Image points = shot("points");
    ASSERT_TRUE(tap('w'));
    pause(kKeySettle);
    Image refilled = shot("polygons_again");

    auto glow = [](const Image& i) { return countPixels(i, kCentreBox, isLitAtLeast(kLitLevel)); };
    auto planet = [](const Image& i) { return countPixels(i, kOutsideCentreLeft, isPlanetColour); };
    note("glow_lit_filled", glow(filled));
    note("glow_lit_lines", glow(lines));
    note("glow_lit_points", glow(points));
    note("glow_lit_refilled", glow(refilled));
    note("planet_filled", planet(filled));
    note("planet_lines", planet(lines));
    note("planet_points", planet(points));
    note("planet_refilled", planet(refilled));
    EXPECT_LT(glow(lines) * 2, glow(filled)) << "billboards still filled in line mode";
    EXPECT_LT(glow(points) * 2, glow(filled)) << "billboards still filled in point mode";
    EXPECT_GT(glow(refilled) * 2, glow(filled)) << "third w did not return to polygons";
    EXPECT_GE(planet(filled), 150) << "planet not visible left of the centre";
    EXPECT_LT(planet(lines) * 10, planet(filled) * 6) << "planet's surface not sparse in line mode";
    EXPECT_LT(planet(points) * 4, planet(filled)) << "planet's surface not sparse in point mode";
    EXPECT_GT(planet(refilled) * 2, planet(filled));

    ASSERT_TRUE(tap('u'));
    pause(kKeySettle);
    int starsBack = countPixels(shot("stars_back"), kStarRegion, isLitAtLeast(kStarLevel));
    note("star_pixels_after_second_u", starsBack);
    EXPECT_GE(starsBack, starPixels / 2) << "second u did not bring the stars back";
}

TEST_F(Keys, FTogglesBetweenA512WindowAndFullScreen) {
    ASSERT_TRUE(launch());
    ASSERT_TRUE(waitForWindowSize(kScreenWidth, kScreenHeight, 10.0));
    waitUntilSinceWindow(2.0);
    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForWindowSize(kWindowedSide, kWindowedSide, 5.0))
        << "f did not give a 512 x 512 window; it is " << windowSizeText();
    EXPECT_TRUE(framesKeepChanging("windowed", 3.0)) << "no frames in the window";
    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForWindowSize(kScreenWidth, kScreenHeight, 5.0))
        << "second f did not return to full screen; the window is " << windowSizeText();
    EXPECT_TRUE(framesKeepChanging("full_again", 3.0));
}

TEST_F(Keys, EscapeFadesOutAndExitsWithStatusZero) {
    ASSERT_TRUE(launch());
    waitUntilSinceWindow(kEscapeAt);
    shot("before_escape");  // kept for the failure dump
    auto exit = escapeAndTimeExit(6.0);
    ASSERT_TRUE(exit.has_value()) << "still running 6 s after ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
    EXPECT_GE(exit->first, kExitMin) << "exited without the fade-out";
    EXPECT_LE(exit->first, kExitMax) << "fade-out took too long";
}

TEST_F(Keys, EscapeWithinTheFirstSecondDoesNotEnd) {
    ASSERT_TRUE(launch());
    if (sinceStart() > 0.6) GTEST_SKIP() << "window appeared too late to press ESC within the first second";
    ASSERT_TRUE(tapKeysym(kKeyEscape));
    double sentAt = sinceStart();
    note("early_escape_sent_s", sentAt);
    ASSERT_LT(sentAt, 0.8);
    // A later key proves that keys reached the program; ESC came first.
    ASSERT_TRUE(tap('?'));
    waitUntilSinceWindow(4.5);
    EXPECT_TRUE(demo_.alive()) << "ESC in the first second ended the program";
    auto span = rowSpan(shot("after_early_escape"), kHelpArea, isGreyAtLeast(kTextLevel), kTextRowMinPixels);
    ASSERT_TRUE(span.has_value());
    EXPECT_GE(span->second, 535) << "the keys after the early ESC did not arrive";
    auto exit = escapeAndTimeExit(6.0);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

}  // namespace
}  // namespace e2e
