// A minute with the window unmapped: no frame and almost no CPU time all
// along, and once it is shown again the scene goes on from where it was,
// lit: the minute counts as one short step of the scene's clock, so the
// planet stands where it stood. The particles live by the clock itself, and
// a minute outlives them all: the glow grows again as at the start.
#include <cmath>

#include "frame_counting_fixture.h"
#include "scene_regions.h"

namespace e2e {
namespace {

constexpr double kHiddenSeconds = 60.0;
constexpr double kMostHiddenCpuShare = 0.02;
constexpr double kStopLimit = 10.0;
constexpr double kResumeLimit = 1.5;
constexpr double kFramesLimit = 10.0;
// Past the fade-in and the title, so that the scene is at full light.
constexpr double kHideAfter = 10.5;
// The planet moves a few pixels a second on its orbit: between the last
// capture before the window is unmapped and the first one after, it may
// move by the frames in between and one short step.
constexpr double kMostPlanetShift = 25.0;
// The glow sits at the centre: more orange there than in a corner box.
constexpr Rect kCornerBox{40, 520, 240, 720};
constexpr int kGlowOverCornerFactor = 5;
// The cloud regrows from one particle a tenth of a second.
constexpr double kGlowBackLimit = 10.0;

bool glowAtTheCentre(const Image& image) {
    const int centre = countPixels(image, kCentreBox, isOrange);
    const int corner = countPixels(image, kCornerBox, isOrange);
    return centre >= kGlowMinOrange && centre >= kGlowOverCornerFactor * (corner + 1);
}

DenseArea planetIn(const Image& image) {
    return findDenseArea(image, kWholeWindow, isPlanetColour, kPlanetBlockMinPixels);
}

using HiddenForAMinute = FrameCountingTest;

TEST_F(HiddenForAMinute, SceneGoesOnFromWhereItWasLit) {
    ASSERT_TRUE(startCounting(Desktop::Bare)) << "no frames from the program";
    waitUntilSinceWindow(kHideAfter);
    const Image before = shot("before_hiding");
    ASSERT_TRUE(client_.unmapWindow(window_));
    const DenseArea planetBefore = planetIn(before);
    ASSERT_GE(planetBefore.pixels, kPlanetMinPixels) << "no planet before hiding";
    ASSERT_TRUE(glowAtTheCentre(before)) << "no glow at the centre before hiding";
    ASSERT_TRUE(framesStop(kStopLimit)) << "frames went on after the window was unmapped; " << lastFrames();

    const Stretch hidden = measureStretch(kHiddenSeconds);
    note("hidden_minute_cpu_s", hidden.cpuSeconds);
    EXPECT_EQ(hidden.frames, 0) << "frames presented while the window was unmapped";
    EXPECT_LE(hidden.cpuSeconds, kMostHiddenCpuShare * kHiddenSeconds);

    const long framesShown = frames();
    ASSERT_TRUE(client_.mapWindow(window_));
    const auto resumed = framesAfter(framesShown, kResumeLimit);
    ASSERT_TRUE(resumed.has_value()) << "no frame within " << kResumeLimit << " s of the window being mapped";
    note("first_frame_after_minute_s", *resumed);

    const DenseArea planetAfter = planetIn(shot("after_minute"));
    ASSERT_GE(planetAfter.pixels, kPlanetMinPixels) << "no lit planet after a minute hidden";
    const double shift = std::hypot(planetAfter.cx - planetBefore.cx, planetAfter.cy - planetBefore.cy);
    note("planet_shift_px", shift);
    EXPECT_LE(shift, kMostPlanetShift) << "the planet jumped: the minute was not one short step";
    EXPECT_TRUE(shotWithin("glow_again", kGlowBackLimit, glowAtTheCentre).second)
        << "the glow did not grow back at the centre within " << kGlowBackLimit << " s";
    EXPECT_TRUE(framesKeepChanging("running_again", kFramesLimit)) << "the picture stands still once shown";
}

}  // namespace
}  // namespace e2e
