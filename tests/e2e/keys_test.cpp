// Keyboard commands sent as real key events to the program's window: help
// screen, frame-rate readout, starfield, polygon mode, full screen and ESC.
#include <algorithm>
#include <cmath>

#include "demo_fixture.h"
#include "held_clock_fixture.h"
#include "scene_regions.h"

namespace e2e {
namespace {

constexpr int kTextRowMinPixels = 15;
// Seconds for a key's effect to be drawn: a few frames, which take a
// second or two each on a loaded machine or under the sanitizers. The clock
// stands meanwhile, so nothing else changes. Checks poll up to this long.
constexpr double kKeyTimeout = 20.0;

// The help screen: 29 lines from the top left, title bottom at 9 % of the
// height (69 px), last line bottom at 556 px.
constexpr Rect kHelpArea{0, 35, 520, 600};
constexpr int kHelpMinRows = 150;
constexpr int kHelpGoneMaxRows = 3;
// Its upper twelve lines, above everything else that the first eleven
// seconds draw below the message line: the glow's bright core stays below
// y 284, the moon below about 298, and the title is no longer drawn once
// its alpha is under the alpha test's 0.1 (from about 8.1 s on).
constexpr Rect kHelpTopArea{0, 40, 520, 280};
constexpr double kTitleHiddenAt = 8.5;
constexpr int kHelpTopMinRows = 80;
// Right of the help text's longest line (x < 500) and of the glow's core.
constexpr Rect kRightOfHelp{600, 35, 1024, 600};

// The readout "%3d Frame/Sec" from x = width - 120 on the message line.
constexpr Rect kReadoutBand{880, 0, 1024, 40};
constexpr int kReadoutMinRows = 5;

// Stars only: right of the glow, below the text line.
constexpr Rect kStarRegion{720, 40, 1020, 740};
constexpr int kStarLevel = 40;
constexpr int kMinStarPixels = 40;

constexpr Rect kOutsideCentreLeft{0, 40, 412, 740};
constexpr int kLitLevel = 40;
constexpr int kTessellationSteps = 30;  // "<" presses: 40 slices down to 10
constexpr double kPlanetOutAt = 3.0;

// The key is sent when the start is kEscapeFraction of a second past a
// whole second: the program's clock, started a little after that, then
// reads a little less, and the exit should come about 2.3 s later, within
// kExitMin and kExitMax.
constexpr double kEscapeFraction = 0.4;

// ESC in the first second, on the held clock: at 0 s and at the last
// millisecond of that second, where an unrounded or rounded-up second
// would be 1. An exit wrongly started then, from second 0 or 1, would have
// ended the program by 2.7 or 3.7 s; the clock runs on past both.
constexpr double kFirstSecondEnd = 0.999;
constexpr double kPastAnyEarlyFade = 4.0;
// The help screen's lower lines, below anything the title reaches and left
// of the glow: nothing else in the first seconds draws text rows there.
constexpr Rect kHelpLowerArea{0, 300, 400, 600};
constexpr int kHelpLowerMinRows = 60;

int textRows(const Image& image, Rect r) {
    return countRows(image, r, isGreyAtLeast(kTextLevel), kTextRowMinPixels);
}

int readoutRows(const Image& image) {
    return countRows(image, kReadoutBand, isGreyAtLeast(kTextLevel), kTextRowMinPixels / 2);
}

int helpLowerRows(const Image& image) { return textRows(image, kHelpLowerArea); }

using Keys = HeldClockTest;
using KeysOnDesktop = DemoOnDesktop;

TEST_F(Keys, QuestionMarkTogglesHelpScreenAndCTogglesFrameRate) {
    ASSERT_TRUE(launchHeld());
    // Stars in the top band would be taken for the readout's left edge, so
    // the universe is switched off first; its message stays at the left.
    ASSERT_TRUE(tap('u'));
    // From eight seconds on the fading title no longer shows through the
    // alpha test, so the upper left holds only the scene.
    ASSERT_TRUE(advanceClockTo(kTitleHiddenAt));
    Image before = shot("before");
    EXPECT_EQ(readoutRows(before), 0) << "frame-rate readout shown before c";
    int topRowsBefore = textRows(before, kHelpTopArea);
    note("help_top_text_rows_before", topRowsBefore);
    EXPECT_LE(topRowsBefore, kHelpGoneMaxRows) << "text in the upper left before ?";

    ASSERT_TRUE(tap('c'));
    auto [clock, readoutShown] = shotWithin("readout", kKeyTimeout, [](const Image& i) {
        return readoutRows(i) >= kReadoutMinRows;
    });
    note("readout_text_rows", readoutRows(clock));
    EXPECT_TRUE(readoutShown) << "no readout at the top right after c";
    auto left = leftmostColumn(clock, kReadoutBand, isGreyAtLeast(kTextLevel), 3);
    ASSERT_TRUE(left.has_value());
    note("readout_left_x", *left);
    EXPECT_GE(*left, kScreenWidth - 120) << "readout starts left of width - 120";

    ASSERT_TRUE(tap('?'));
    auto [help, helpShown] = shotWithin("help", kKeyTimeout, [](const Image& i) {
        return textRows(i, kHelpTopArea) >= kHelpTopMinRows && textRows(i, kHelpArea) >= kHelpMinRows;
    });
    int helpRows = textRows(help, kHelpArea);
    note("help_text_rows", helpRows);
    note("help_top_text_rows", textRows(help, kHelpTopArea));
    EXPECT_TRUE(helpShown) << "no help screen after ?";
    int rightRows = textRows(help, kRightOfHelp);
    note("help_right_text_rows", rightRows);
    EXPECT_LE(rightRows, kHelpGoneMaxRows) << "help text reaches the right half";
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
    // The message line may still read "Frame/Second Clock Off"; the readout
    // itself is on the right.
    auto [hidden, bothGone] = shotWithin("help_hidden", kKeyTimeout, [](const Image& i) {
        return textRows(i, kHelpTopArea) <= kHelpGoneMaxRows && readoutRows(i) == 0;
    });
    int topRowsHidden = textRows(hidden, kHelpTopArea);
    note("help_top_text_rows_hidden", topRowsHidden);
    EXPECT_TRUE(bothGone) << "after ? and c again: " << topRowsHidden << " rows of help text, "
                          << readoutRows(hidden) << " rows of readout";
    EXPECT_LE(topRowsHidden, kHelpGoneMaxRows) << "help still shown after ? again";
    EXPECT_EQ(readoutRows(hidden), 0) << "readout still shown after c again";
}

TEST_F(Keys, UTogglesStarfieldAndWCyclesPolygonsLinesPoints) {
    ASSERT_TRUE(launchHeld());
    // By three seconds the planet has come out from behind the glow; the
    // clock then stands, and the scene with it.
    ASSERT_TRUE(advanceClockTo(kPlanetOutAt));
    Image stars = shot("stars_on");
    int starPixels = countPixels(stars, kStarRegion, isLitAtLeast(kStarLevel));
    note("star_pixels", starPixels);
    EXPECT_GE(starPixels, kMinStarPixels) << "no starfield";
    auto starsIn = [](const Image& i) { return countPixels(i, kStarRegion, isLitAtLeast(kStarLevel)); };

    ASSERT_TRUE(tap('u'));
    int noStars = starsIn(shotWithin("stars_off", kKeyTimeout, [&](const Image& i) {
                              return starsIn(i) <= starPixels / 10;
                          }).first);
    note("star_pixels_after_u", noStars);
    EXPECT_LE(noStars, starPixels / 10) << "stars still drawn after u";

    // At the full tessellation of 40 the planet's edges lie about a pixel
    // apart and its outline looks filled in any mode; at 10 they do not.
    for (int i = 0; i < kTessellationSteps; ++i) ASSERT_TRUE(tap('<'));
    ASSERT_TRUE(nextFrames());
    // Without stars every lit pixel belongs to the glow or the spheres.
    auto glow = [](const Image& i) { return countPixels(i, kCentreBox, isLitAtLeast(kLitLevel)); };
    auto planet = [](const Image& i) { return countPixels(i, kOutsideCentreLeft, isPlanetColour); };
    Image filled = shot("polygons");
    const int glowFilled = glow(filled);
    const int planetFilled = planet(filled);
    auto sparse = [&](const Image& i) {
        return glow(i) * 2 < glowFilled && planet(i) * 10 < planetFilled * 6;
    };
    ASSERT_TRUE(tap('w'));
    Image lines = shotWithin("lines", kKeyTimeout, sparse).first;
    ASSERT_TRUE(tap('w'));
    Image points = shotWithin("points", kKeyTimeout, [&](const Image& i) {
                       return glow(i) * 2 < glowFilled && planet(i) * 4 < planetFilled;
                   }).first;
    ASSERT_TRUE(tap('w'));
    Image refilled = shotWithin("polygons_again", kKeyTimeout, [&](const Image& i) {
                         return glow(i) * 2 > glowFilled && planet(i) * 2 > planetFilled;
                     }).first;

    note("glow_lit_filled", glowFilled);
    note("glow_lit_lines", glow(lines));
    note("glow_lit_points", glow(points));
    note("glow_lit_refilled", glow(refilled));
    note("planet_filled", planetFilled);
    note("planet_lines", planet(lines));
    note("planet_points", planet(points));
    note("planet_refilled", planet(refilled));
    EXPECT_LT(glow(lines) * 2, glowFilled) << "billboards still filled in line mode";
    EXPECT_LT(glow(points) * 2, glowFilled) << "billboards still filled in point mode";
    EXPECT_GT(glow(refilled) * 2, glowFilled) << "third w did not return to polygons";
    EXPECT_GE(planetFilled, 150) << "planet not visible left of the centre";
    EXPECT_LT(planet(lines) * 10, planetFilled * 6) << "planet's surface not sparse in line mode";
    EXPECT_LT(planet(points) * 4, planetFilled) << "planet's surface not sparse in point mode";
    EXPECT_GT(planet(refilled) * 2, planetFilled);

    ASSERT_TRUE(tap('u'));
    int starsBack = starsIn(shotWithin("stars_back", kKeyTimeout, [&](const Image& i) {
                                return starsIn(i) >= starPixels / 2;
                            }).first);
    note("star_pixels_after_second_u", starsBack);
    EXPECT_GE(starsBack, starPixels / 2) << "second u did not bring the stars back";
}

TEST_P(KeysOnDesktop, FTogglesBetweenA512WindowAndFullScreen) {
    ASSERT_TRUE(launchOnDesktop());
    ASSERT_TRUE(waitForWindowSize(kScreenWidth, kScreenHeight, 10.0));
    waitUntilSinceWindow(kFadeInEnd);
    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForWindowSize(kWindowedSide, kWindowedSide, 5.0))
        << "f did not give a 512 x 512 window; it is " << windowSizeText();
    EXPECT_TRUE(framesKeepChanging("windowed", 3.0)) << "no frames in the window";
    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForWindowSize(kScreenWidth, kScreenHeight, 5.0))
        << "second f did not return to full screen; the window is " << windowSizeText();
    EXPECT_TRUE(framesKeepChanging("full_again", 3.0));
}

TEST_P(KeysOnDesktop, EscapeFadesOutAndExitsWithStatusZero) {
    ASSERT_TRUE(launchOnDesktop());
    // The program's clock started after ours and before its window was seen:
    // send the key at a whole second plus kEscapeFraction by our clock, past
    // the fade-in and past the program's first second by its clock.
    double at = std::ceil(std::max(kFadeInEnd, windowDelay() + kEscapeIgnoredUntil) - kEscapeFraction) + kEscapeFraction;
    note("escape_at_since_start_s", at);
    pause(at - sinceStart());
    shot("before_escape");  // kept for the failure dump
    auto exit = escapeAndTimeExit(kExitMax + 4.0);
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitMax + 4.0 << " s after ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
    EXPECT_GE(exit->first, kExitMin) << "exited without the fade-out";
    EXPECT_LE(exit->first, kExitMax) << "fade-out took too long";
}

PYRELUX_ON_EACH_DESKTOP(KeysOnDesktop);

// The program's clock stands still while the keys go in, so that they come
// in its first second on any machine.
TEST_F(Keys, EscapeWithinTheFirstSecondDoesNotEnd) {
    ASSERT_TRUE(launchHeld());
    // At 0 s: the help screen shows only once both keys were taken, ESC first.
    ASSERT_TRUE(tapKeysym(kKeyEscape));
    ASSERT_TRUE(tap('?'));
    auto [first, shown] = shotWithin("help_after_escape_at_0s", kKeyTimeout, [](const Image& i) {
        return helpLowerRows(i) >= kHelpLowerMinRows;
    });
    note("help_lower_rows_at_0s", helpLowerRows(first));
    EXPECT_TRUE(shown) << "no help screen after ESC and ? at 0 s";

    // At the end of the first second, with clearing off: ESC hides the help
    // screen and turns clearing back on, or the frames that are no longer
    // cleared would keep its text.
    ASSERT_TRUE(tap(' '));
    ASSERT_TRUE(holdClockAt(kFirstSecondEnd));
    ASSERT_TRUE(tapKeysym(kKeyEscape));
    auto [hidden, gone] = shotWithin("help_after_escape_at_0_999s", kKeyTimeout, [](const Image& i) {
        return helpLowerRows(i) <= kHelpGoneMaxRows;
    });
    note("help_lower_rows_after_escape", helpLowerRows(hidden));
    EXPECT_TRUE(gone) << "ESC at " << kFirstSecondEnd << " s left the help text drawn: it did not hide the help "
                      << "screen or did not turn clearing back on";
    // A later key proves that keys reached the program; ESC came first.
    ASSERT_TRUE(tap('?'));
    EXPECT_TRUE(shotWithin("help_again", kKeyTimeout, [](const Image& i) {
                    return helpLowerRows(i) >= kHelpLowerMinRows;
                }).second)
        << "no help screen after ? at " << kFirstSecondEnd << " s";

    // Frame by frame through the fade-in and past any exit the keys began.
    ASSERT_TRUE(advanceClockTo(kPastAnyEarlyFade)) << "ESC in the first second ended the program";
    EXPECT_TRUE(demo_.alive()) << "ESC in the first second ended the program";
    Image after = shot("after_early_escape");
    auto span = rowSpan(after, kHelpArea, isGreyAtLeast(kTextLevel), kTextRowMinPixels);
    ASSERT_TRUE(span.has_value());
    EXPECT_GE(span->second, 535) << "the keys after the early ESC did not arrive";
    const int glow = countPixels(after, kCentreBox, isOrange);
    note("glow_centre_orange_after", glow);
    EXPECT_GE(glow, kGlowMinOrange) << "the scene is not drawn at full brightness after the early ESC";
    // The fade-out after a later ESC takes its time on the running clock.
    runClock();
    auto exit = escapeAndTimeExit(kExitMax + 4.0);
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitMax + 4.0 << " s after a later ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
    EXPECT_GE(exit->first, kExitMin) << "exited without the fade-out";
    EXPECT_LE(exit->first, kExitMax) << "fade-out took too long";
}

}  // namespace
}  // namespace e2e
