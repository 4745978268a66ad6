// The program in a Wayland session through XWayland, as on today's GNOME
// and KDE desktops: full screen at start, keys typed through the
// compositor's virtual keyboard, the manual camera's pointer warp, f out of
// full screen and back, and ESC's fade and exit.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>
#include <utility>

#include "scene_regions.h"
#include "demo_fixture.h"

namespace e2e {
namespace {

constexpr double kFullScreenTimeout = 10.0;
constexpr double kKeyTimeout = 4.0;
// After the first message line's three seconds, with room for slow frames.
constexpr double kFirstMessageGone = 4.5;

// The manual camera measures the pointer from this window position and
// warps it back there after every move.
constexpr int kPointerHomeX = 450;
constexpr int kPointerHomeY = 350;
constexpr int kPointerPush = 150;  // pixels right of home, 15 degrees a frame
constexpr int kPointerSlack = 1;
constexpr int kMoveIntervalMs = 4;
constexpr double kSettleSeconds = 0.7;
// A loaded machine may still be handling moves after the last one: the view
// has settled once two captures in a row show the glow in one place.
constexpr double kSettleTimeout = 10.0;
// The camera looks at a point on the axis that its path moves between the
// glow (0) and 2 units in front of it; a turn swings the eye about that
// point. Nine seconds in, the point is about 0.8 units from the glow, so a
// turned view shows the glow well off the picture's centre, and a view
// that keeps turning shows it somewhere else in every capture.
constexpr double kTurnFrom = 9.0;
constexpr int kGlowBlockMinPixels = 64;
constexpr int kGlowMinPixels = kGlowMinOrange / 2;
constexpr double kCentredGlowMaxOffset = 40;
constexpr double kTurnedGlowMinOffset = 100;
constexpr double kStillGlowMaxSpread = 30;
// The turn is judged while the moves last, up to this long: a loaded
// machine draws few frames, each turning the view by one step.
constexpr double kTurnTimeout = 10.0;
constexpr int kSettledCaptures = 6;

// How long a window may take to settle after leaving or taking full
// screen, and how long it is then watched for further reconfiguring.
constexpr double kSettleWait = 1.0;
constexpr double kQuietSeconds = 2.0;

constexpr double kExitTimeout = 10.0;

int messageRows(const Image& image) {
    return countRows(image, kMessageBand, isGreyAtLeast(kTextLevel), kMessageRowMinPixels);
}

// The glow's centre in the picture, if it is in view.
std::optional<std::pair<double, double>> glowCentre(const Image& image) {
    if (image.empty()) return std::nullopt;
    DenseArea glow = findDenseArea(image, kWholeWindow, isOrange, kGlowBlockMinPixels);
    if (glow.pixels < kGlowMinPixels) return std::nullopt;
    return std::make_pair(glow.cx, glow.cy);
}

// How far the glow is from the picture's centre; infinite when not in view.
double glowOffset(const Image& image) {
    auto glow = glowCentre(image);
    return glow ? std::hypot(glow->first - kScreenWidth / 2.0, glow->second - kScreenHeight / 2.0) : INFINITY;
}

// sway through XWayland, keys typed through its virtual keyboard.
class WaylandSession : public DemoTest {
protected:
    bool launch() {
        Launch how;
        how.desktop = Desktop::Sway;
        return DemoTest::launch(how);
    }
};

TEST_F(WaylandSession, OpensFullScreenAndTakesKeysTypedThroughTheCompositor) {
    ASSERT_TRUE(launch());
    EXPECT_TRUE(waitForFullScreen(true, kFullScreenTimeout))
        << "the window did not open full screen; it is " << windowText();
    waitUntilSinceWindow(kFirstMessageGone);
    const int rowsBefore = messageRows(shot("before_key"));
    note("message_rows_before", rowsBefore);
    EXPECT_EQ(rowsBefore, 0) << "the first message line is still shown";

    ASSERT_TRUE(session_.typeKeys({"c"})) << "wtype failed";
    auto [after, changed] = shotWithin("after_key", kKeyTimeout, [](const Image& i) {
        return messageRows(i) >= kMessageMinRows;
    });
    note("message_rows_after", messageRows(after));
    EXPECT_TRUE(changed) << "the key typed through the compositor did not bring a message line";
}

TEST_F(WaylandSession, PointerMoveTurnsTheManualCameraAndTheWarpEndsTheTurn) {
    ASSERT_TRUE(launch());
    ASSERT_TRUE(waitForFullScreen(true, kFullScreenTimeout)) << windowText();
    waitUntilSinceWindow(kTurnFrom);
    const double offsetBefore = glowOffset(shot("before_move"));
    note("glow_offset_before", offsetBefore);
    ASSERT_LE(offsetBefore, kCentredGlowMaxOffset) << "the glow is not at the centre before the pointer moved";

    // The window covers the screen from (0, 0): window and screen positions
    // agree. Moves come faster than frames, so the camera turns in every
    // frame while they last; the pictures come from the compositor.
    std::atomic<bool> moving{true};
    std::thread mover([&] {
        while (moving) {
            client_.movePointer(kPointerHomeX + kPointerPush, kPointerHomeY);
            std::this_thread::sleep_for(std::chrono::milliseconds(kMoveIntervalMs));
        }
    });
    double largestOffset = 0;
    shotWithin("turning", kTurnTimeout, [&](const Image& i) {
        largestOffset = std::max(largestOffset, glowOffset(i));
        return largestOffset >= kTurnedGlowMinOffset;
    });
    moving = false;
    mover.join();
    note("glow_largest_offset_while_moving", largestOffset);
    EXPECT_GE(largestOffset, kTurnedGlowMinOffset) << "the view did not turn while the pointer moved";

    pause(kSettleSeconds);
    std::optional<std::pair<double, double>> previous;
    const bool settled = shotWithin("settling", kSettleTimeout, [&](const Image& i) {
        const auto glow = glowCentre(i);
        const bool still = glow && previous && std::abs(glow->first - previous->first) <= kStillGlowMaxSpread;
        previous = glow;
        return still;
    }).second;
    EXPECT_TRUE(settled) << "the view still turned " << kSettleTimeout << " s after the pointer stopped";
    auto pointer = watch_.pointerInWindow();
    ASSERT_TRUE(pointer.has_value());
    note("pointer_x", pointer->first);
    note("pointer_y", pointer->second);
    EXPECT_LE(std::abs(pointer->first - kPointerHomeX), kPointerSlack) << "the pointer was not warped back";
    EXPECT_LE(std::abs(pointer->second - kPointerHomeY), kPointerSlack) << "the pointer was not warped back";
    double leftmost = INFINITY, rightmost = -INFINITY;
    int lost = 0;
    for (int i = 0; i < kSettledCaptures; ++i) {
        auto glow = glowCentre(shot("settled"));
        if (!glow) {
            ++lost;
            continue;
        }
        leftmost = std::min(leftmost, glow->first);
        rightmost = std::max(rightmost, glow->first);
    }
    note("settled_glow_lost", lost);
    note("settled_glow_spread", rightmost - leftmost);
    EXPECT_EQ(lost, 0) << "the glow left the view after the pointer stopped";
    EXPECT_LE(rightmost - leftmost, kStillGlowMaxSpread) << "the view went on turning after the pointer stopped";
}

TEST_F(WaylandSession, FLeavesFullScreenAndFAgainReturnsAndTheWindowSettles) {
    ASSERT_TRUE(launch());
    ASSERT_TRUE(waitForFullScreen(true, kFullScreenTimeout)) << windowText();
    waitUntilSinceWindow(kFadeInEnd);

    // A tiling compositor gives the window its tile, never 512 x 512.
    ASSERT_TRUE(session_.typeKeys({"f"}));
    EXPECT_TRUE(waitForFullScreen(false, kKeyTimeout)) << "f did not leave full screen: " << windowText();
    pause(kSettleWait);
    std::printf("window after f: %s\n", windowText().c_str());
    const int windowedConfigures = watch_.countConfigures(kQuietSeconds);
    note("configures_windowed", windowedConfigures);
    EXPECT_EQ(windowedConfigures, 0) << "the window is still being reconfigured: " << windowText();

    ASSERT_TRUE(session_.typeKeys({"f"}));
    EXPECT_TRUE(waitForFullScreen(true, kKeyTimeout)) << "second f did not return to full screen: " << windowText();
    pause(kSettleWait);
    const int fullConfigures = watch_.countConfigures(kQuietSeconds);
    note("configures_full_screen", fullConfigures);
    EXPECT_EQ(fullConfigures, 0) << "the full-screen window is still being reconfigured";
}

TEST_F(WaylandSession, EscapeFadesOutAndExitsWithStatusZero) {
    ASSERT_TRUE(launch());
    waitUntilSinceWindow(kFadeInEnd);
    auto exit = timeExitAfter([&] { return session_.typeKeys({"-k", "Escape"}); }, kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitTimeout << " s after ESC";
    EXPECT_EQ(exitCodeOf(exit->status), 0);
    EXPECT_GE(exit->fromCall, kExitMin) << "exited without the fade-out";
    EXPECT_LE(exit->fromReturn, kExitMax) << "the fade-out took too long";
}

}  // namespace
}  // namespace e2e
