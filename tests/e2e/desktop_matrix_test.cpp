// The real program on every desktop of the table, judged by what the X
// server shows: it starts full screen on the monitor and keeps drawing; f
// gives what the desktop gives a 512 x 512 request and f again full screen;
// quick presses of f end in the state their count names; ESC fades out and
// exits with status 0; and a storm of keys still ends with ESC.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <thread>

#include "demo_fixture.h"
#include "window_mode.h"

namespace e2e {
namespace {

// A window manager that composites with the software renderer may take a
// while for a state, far longer on a loaded machine.
constexpr double kModeTimeout = 10.0;
constexpr double kFrameTimeout = 3.0;
// Once in a state the window is watched this long: it must stay in it.
constexpr double kStaySeconds = 1.5;
// Quick presses as a double press sends them.
constexpr int kQuickGapMs = 30;
// A quick press waits at most this long for the window to hold the focus
// again (metacity reframes the window as it leaves or enters full screen).
constexpr double kFocusBackTimeout = 2.0;
// The program is left alone until the window has gone this long without
// being reconfigured, within the timeout.
constexpr double kQuietSeconds = 1.0;
constexpr double kQuietTimeout = 8.0;
// ESC is sent a whole second plus this fraction after the start by the
// test's clock: the program's clock, started a little later, reads a
// little less, and the exit comes within kExitMin and kExitMax.
constexpr double kEscapeFraction = 0.4;
constexpr double kExitTimeout = 8.0;
// The storm: every command but ESC and the arrow keys, as fast as the
// connection takes them; the window then settles within the bound.
constexpr int kStormKeys = 600;
constexpr unsigned kStormSeed = 25;
constexpr double kStormSettleTimeout = 30.0;
const std::string kCommandKeys = " -=_+(){}[],.?/cCfFlLpPrRsStTuUvVwW1234567890<>nNoO";
const unsigned long* const kArrowKeys[] = {&kKeyLeft, &kKeyRight, &kKeyUp, &kKeyDown};

class DesktopMatrix : public DemoOnDesktop {
protected:
    // Full screen at start, the program's first second over.
    void launchFullScreen() {
        ASSERT_TRUE(launchOnDesktop());
        ASSERT_TRUE(waitForFullScreen(true, kModeTimeout)) << "did not start full screen: " << windowText();
    }

    // The window stays in the mode for kStaySeconds.
    bool staysInMode(bool fullScreen) {
        const auto until = Clock::now() + std::chrono::duration<double>(kStaySeconds);
        while (Clock::now() < until) {
            if (!inWindowMode(client_, window_, desktop_, fullScreen)) return false;
            pause(0.05);
        }
        return true;
    }

    // The window goes kQuietSeconds without a configure within the timeout.
    bool becomesQuiet() {
        const auto deadline = Clock::now() + std::chrono::duration<double>(kQuietTimeout);
        while (Clock::now() < deadline) {
            if (watch_.countConfigures(kQuietSeconds) == 0) return true;
        }
        return false;
    }

    // Presses f the given number of times, gapMs apart, each once the
    // window holds the focus as the window manager leaves it: a press in
    // the moment a window manager has the window unmapped to reframe it
    // goes to the root window, as a user's would. The presses the window
    // received, as the test's connection counts them.
    int pressF(int presses, int gapMs) {
        client_.takeEvents(window_, keysymOf('f'));
        for (int i = 0; i < presses; ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
            EXPECT_TRUE(client_.tapWhenFocused(window_, keysymOf('f'), kFocusBackTimeout))
                << "press " << i + 1 << " of " << presses << ": the window did not hold the focus within "
                << kFocusBackTimeout << " s; the window is " << windowText();
        }
        pause(0.1);
        return client_.takeEvents(window_, keysymOf('f')).keyPresses;
    }

    // One random key of the storm; the keysym sent.
    unsigned long sendStormKey(std::mt19937& random) {
        std::uniform_int_distribution<size_t> key(0, kCommandKeys.size() + std::size(kArrowKeys) - 1);
        const size_t k = key(random);
        const unsigned long keysym =
            k < kCommandKeys.size() ? keysymOf(kCommandKeys[k]) : *kArrowKeys[k - kCommandKeys.size()];
        client_.queueTap(keysym);
        client_.flush();
        return keysym;
    }
};

TEST_P(DesktopMatrix, StartsFullScreenOnTheMonitorAndKeepsDrawing) {
    ASSERT_TRUE(launchOnDesktop());
    EXPECT_TRUE(waitForFullScreen(true, kModeTimeout)) << "not full screen: " << windowText();
    auto w = client_.window(window_);
    ASSERT_TRUE(w.has_value());
    note("window_x", w->x);
    note("window_y", w->y);
    EXPECT_LE(std::abs(w->x), kMaxCornerOffset) << windowText();
    EXPECT_LE(std::abs(w->y), kMaxCornerOffset) << windowText();
    waitUntilSinceWindow(kFadeInEnd);
    EXPECT_TRUE(framesKeepChanging("full_screen", kFrameTimeout)) << "no new frames in the full-screen window";
    EXPECT_TRUE(demo_.alive());
}

TEST_P(DesktopMatrix, FGivesTheDesktopsWindowAndFAgainFullScreen) {
    launchFullScreen();
    if (HasFatalFailure()) return;
    waitUntilSinceWindow(kFadeInEnd);
    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForFullScreen(false, kModeTimeout)) << "f did not give the desktop's window: " << windowText();
    std::printf("window after f: %s\n", windowText().c_str());
    EXPECT_TRUE(becomesQuiet()) << "the window is still being reconfigured: " << windowText();
    EXPECT_TRUE(staysInMode(false)) << "the window left the windowed state: " << windowText();
    EXPECT_TRUE(framesKeepChanging("windowed", kFrameTimeout)) << "no frames in the window";

    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForFullScreen(true, kModeTimeout)) << "the second f did not return to full screen: "
                                                       << windowText();
    EXPECT_TRUE(becomesQuiet()) << "the full-screen window is still being reconfigured";
    EXPECT_TRUE(staysInMode(true)) << "the window left full screen: " << windowText();
    EXPECT_TRUE(framesKeepChanging("full_again", kFrameTimeout));
}

TEST_P(DesktopMatrix, EscapeFadesOutAndExitsWithStatusZero) {
    ASSERT_TRUE(launchOnDesktop());
    // The program's clock started after ours and before its window was seen:
    // send the key at a whole second plus kEscapeFraction by our clock, past
    // the fade-in and past the program's first second by its clock.
    const double at = std::ceil(std::max(kFadeInEnd, windowDelay() + kEscapeIgnoredUntil) - kEscapeFraction) +
                      kEscapeFraction;
    note("escape_at_since_start_s", at);
    pause(at - sinceStart());
    shot("before_escape");  // kept for the failure dump
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitTimeout << " s after ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
    EXPECT_GE(exit->first, kExitMin) << "exited without the fade-out";
    EXPECT_LE(exit->first, kExitMax) << "the fade-out took too long";
}

TEST_P(DesktopMatrix, KeyStormEndsAsItsFPressesNameAndEscapeStillQuits) {
    launchFullScreen();
    if (HasFatalFailure()) return;
    waitUntilSinceWindow(kEscapeIgnoredUntil);
    ASSERT_TRUE(client_.watch(window_));
    ASSERT_TRUE(client_.giveFocus(window_));
    client_.takeEvents(window_, keysymOf('f'));
    std::mt19937 random(kStormSeed);
    int sentF = 0;
    for (int i = 0; i < kStormKeys; ++i) {
        const unsigned long keysym = sendStormKey(random);
        if (keysym == keysymOf('f') || keysym == keysymOf('F')) ++sentF;
    }
    pause(0.1);
    note("f_presses_sent", sentF);
    // Keys that came while the desktop moved the focus elsewhere went
    // there: the window follows the presses it received.
    const int receivedF = client_.takeEvents(window_, keysymOf('f')).keyPresses;
    note("f_presses_received", receivedF);
    const bool full = fullScreenAfter(receivedF);
    EXPECT_TRUE(waitForFullScreen(full, kStormSettleTimeout))
        << receivedF << " presses of f should end " << (full ? "full screen" : "windowed") << "; the window is "
        << windowText();
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "ESC after the storm did not end the program; the window is " << windowText();
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopMatrix, ::testing::ValuesIn(allDesktops()), desktopName);

// Quick presses of f, 30 ms apart, to the window that has the focus (a
// press waits for the focus the window manager gives back): two
// from full screen end full screen, three more windowed, and the window
// stays so; the next f still toggles.
class DesktopQuickPresses : public DesktopMatrix {};

TEST_P(DesktopQuickPresses, EndInTheStateTheirCountNames) {
    launchFullScreen();
    if (HasFatalFailure()) return;
    waitUntilSinceWindow(kEscapeIgnoredUntil);
    ASSERT_TRUE(client_.watch(window_));
    // The state follows every press the window received, from the start.
    int total = 0;
    for (const int presses : {2, 3}) {
        ASSERT_TRUE(client_.giveFocus(window_));
        const int received = pressF(presses, kQuickGapMs);
        total += received;
        const bool full = fullScreenAfter(total);
        EXPECT_EQ(received, presses) << "the window did not receive every press";
        EXPECT_TRUE(waitForFullScreen(full, kModeTimeout))
            << total << " presses in all should end " << (full ? "full screen" : "windowed") << "; the window is "
            << windowText();
        EXPECT_TRUE(becomesQuiet()) << "still reconfigured after " << presses << " presses: " << windowText();
        EXPECT_TRUE(staysInMode(full)) << "left the state after " << presses << " presses: " << windowText();
    }
    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForFullScreen(!fullScreenAfter(total), kModeTimeout)) << "the next f did not toggle: "
                                                                          << windowText();
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopQuickPresses, ::testing::ValuesIn(allDesktops()), desktopName);

}  // namespace
}  // namespace e2e
