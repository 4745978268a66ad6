// Quick presses of f, as a double press or a held key's repeat sends them:
// whatever the gap, the window ends in the state that the number of presses
// names, is then left alone, still toggles on the next f, and ESC still ends
// the program. On the bare server and under openbox.
#include <chrono>
#include <string>
#include <thread>
#include <tuple>

#include "demo_fixture.h"
#include "window_mode.h"

namespace e2e {
namespace {

// Seconds for the window to reach a state; generous for a loaded machine.
constexpr double kModeTimeout = 6.0;
// The program stops asking for a state about a second after the last f it
// handled: within a few seconds of the last press the window must go a whole
// second without being reconfigured.
constexpr double kQuietSeconds = 1.0;
constexpr double kQuietTimeout = 15.0;
constexpr double kQuietPollSeconds = 0.05;
constexpr double kExitTimeout = 10.0;
// A held key repeats after the server's delay (660 ms by default), then every
// 40 ms; f is held until it has repeated a few times.
constexpr double kHoldTimeout = 4.0;
constexpr int kRepeatGapMs = 40;
constexpr int kPollMs = 10;
// After the release, presses are counted until none has come for this long:
// a loaded machine may deliver the last repeats late.
constexpr double kPressesQuietSeconds = 0.5;

struct Burst {
    Desktop desktop;
    int presses;
    int gapMs;
};

class FullScreenBurst : public DemoTest, public ::testing::WithParamInterface<std::tuple<Desktop, int, int>> {
protected:
    Burst burst() const {
        return {std::get<0>(GetParam()), std::get<1>(GetParam()), std::get<2>(GetParam())};
    }

    bool launchOn(Desktop desktop) {
        Launch how;
        how.windowManager = desktop == Desktop::Openbox;
        return launch(how);
    }

    // Waits until the window has gone kQuietSeconds without a configure
    // notification, adding the presses of f seen meanwhile; false if it is
    // still being reconfigured after kQuietTimeout.
    bool becomesQuiet(int& presses) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(kQuietTimeout);
        Clock::time_point quietSince = Clock::now();
        while (Clock::now() < deadline) {
            pause(kQuietPollSeconds);
            const XClient::SeenEvents seen = client_.takeEvents(window_, keysymOf('f'));
            presses += seen.keyPresses;
            if (seen.configures > 0) quietSince = Clock::now();
            if (Clock::now() - quietSince >= std::chrono::duration<double>(kQuietSeconds)) return true;
        }
        return false;
    }

    // Presses f the given number of times, gapMs apart, to the window that
    // has the focus; returns when the server has taken the last one.
    void pressF(int presses, int gapMs) {
        for (int i = 0; i < presses; ++i) {
            if (i > 0 && gapMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
            client_.queueTap(keysymOf('f'));
        }
        client_.flush();
    }
};

TEST_P(FullScreenBurst, EndsInTheStateTheCountNamesAndStaysThere) {
    const Burst b = burst();
    ASSERT_TRUE(launchOn(b.desktop));
    ASSERT_TRUE(waitForWindowMode(client_, window_, b.desktop, true, kModeTimeout))
        << "did not start full screen: " << describeWindow(client_, window_);
    waitUntilSinceWindow(1.0);
    ASSERT_TRUE(client_.watch(window_));
    ASSERT_TRUE(client_.giveFocus(window_));
    client_.takeEvents(window_, keysymOf('f'));

    pressF(b.presses, b.gapMs);
    const bool full = fullScreenAfter(b.presses);
    EXPECT_TRUE(waitForWindowMode(client_, window_, b.desktop, full, kModeTimeout))
        << b.presses << " presses " << b.gapMs << " ms apart should end " << (full ? "full screen" : "windowed")
        << "; the window is " << describeWindow(client_, window_);

    int received = 0;
    EXPECT_TRUE(becomesQuiet(received)) << "the window is still being reconfigured " << kQuietTimeout
                                        << " s after the last f";
    EXPECT_EQ(received, b.presses) << "the window did not receive every press";
    EXPECT_TRUE(inWindowMode(client_, window_, b.desktop, full)) << "left the state: " << describeWindow(client_, window_);

    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForWindowMode(client_, window_, b.desktop, !full, kModeTimeout))
        << "the next f did not toggle; the window is " << describeWindow(client_, window_);

    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "ESC did not end the program";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

// Holding f down until it has been pressed (at least) the given number of
// times: the server repeats it, and the window ends in the state that the
// presses it received name, as counted by the test's connection.
class FullScreenHeld : public DemoTest, public ::testing::WithParamInterface<std::tuple<Desktop, int>> {
protected:
    // The presses of f the test's connection sees until none has come for
    // kPressesQuietSeconds, or kQuietTimeout has passed.
    int pressesUntilQuiet() {
        const auto deadline = Clock::now() + std::chrono::duration<double>(kQuietTimeout);
        Clock::time_point lastPress = Clock::now();
        int presses = 0;
        while (Clock::now() < deadline &&
               Clock::now() - lastPress < std::chrono::duration<double>(kPressesQuietSeconds)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            const int seen = client_.takeEvents(window_, keysymOf('f')).keyPresses;
            if (seen > 0) lastPress = Clock::now();
            presses += seen;
        }
        return presses;
    }
};

TEST_P(FullScreenHeld, EndsInTheStateThePressesItReceivedName) {
    const Desktop desktop = std::get<0>(GetParam());
    const int heldPresses = std::get<1>(GetParam());
    Launch how;
    how.windowManager = desktop == Desktop::Openbox;
    ASSERT_TRUE(launch(how));
    ASSERT_TRUE(waitForWindowMode(client_, window_, desktop, true, kModeTimeout))
        << "did not start full screen: " << describeWindow(client_, window_);
    waitUntilSinceWindow(1.0);
    ASSERT_TRUE(client_.watch(window_));
    client_.takeEvents(window_, keysymOf('f'));

    ASSERT_TRUE(client_.setKey(window_, keysymOf('f'), true));
    int presses = 0;
    const Clock::time_point held = Clock::now();
    while (presses < heldPresses && Clock::now() - held < std::chrono::duration<double>(kHoldTimeout)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        presses += client_.takeEvents(window_, keysymOf('f')).keyPresses;
    }
    ASSERT_TRUE(client_.setKey(window_, keysymOf('f'), false));
    presses += pressesUntilQuiet();
    note("presses_while_held", presses);
    if (presses <= 1) {
        // The server does not repeat keys sent through XTest: press f as
        // often, as far apart, as the repeat would have.
        for (int i = 1; i < heldPresses; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kRepeatGapMs));
            client_.queueTap(keysymOf('f'));
        }
        client_.flush();
        presses += pressesUntilQuiet();
    }
    ASSERT_GE(presses, heldPresses);

    const bool full = fullScreenAfter(presses);
    EXPECT_TRUE(waitForWindowMode(client_, window_, desktop, full, kModeTimeout))
        << presses << " presses should end " << (full ? "full screen" : "windowed") << "; the window is "
        << describeWindow(client_, window_);
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "ESC did not end the program";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

std::string desktopText(Desktop desktop) { return desktop == Desktop::Openbox ? "Openbox" : "Bare"; }

std::string heldName(const ::testing::TestParamInfo<std::tuple<Desktop, int>>& info) {
    return desktopText(std::get<0>(info.param)) + "_AtLeast" + std::to_string(std::get<1>(info.param)) + "Presses";
}

INSTANTIATE_TEST_SUITE_P(Repeats, FullScreenHeld,
                         ::testing::Combine(::testing::Values(Desktop::Bare, Desktop::Openbox), ::testing::Values(5, 6)),
                         heldName);

std::string burstName(const ::testing::TestParamInfo<std::tuple<Desktop, int, int>>& info) {
    return desktopText(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param)) + "Presses_" +
           std::to_string(std::get<2>(info.param)) + "msApart";
}

INSTANTIATE_TEST_SUITE_P(Gaps, FullScreenBurst,
                         ::testing::Combine(::testing::Values(Desktop::Bare, Desktop::Openbox),
                                            ::testing::Values(2, 3, 4), ::testing::Values(0, 1, 5, 20, 50)),
                         burstName);

}  // namespace
}  // namespace e2e
