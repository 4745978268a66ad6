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
// The program stops asking for a state about a second after the last f; the
// window is watched for reconfiguring from a little later on, for a while.
constexpr double kFollowUpOverSeconds = 1.5;
constexpr double kQuietSeconds = 1.0;
constexpr double kExitTimeout = 8.0;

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
    const Clock::time_point lastPress = Clock::now();
    const bool full = fullScreenAfter(b.presses);
    EXPECT_TRUE(waitForWindowMode(client_, window_, b.desktop, full, kModeTimeout))
        << b.presses << " presses " << b.gapMs << " ms apart should end " << (full ? "full screen" : "windowed")
        << "; the window is " << describeWindow(client_, window_);

    pause(kFollowUpOverSeconds - std::chrono::duration<double>(Clock::now() - lastPress).count());
    const XClient::SeenEvents burstEvents = client_.takeEvents(window_, keysymOf('f'));
    EXPECT_EQ(burstEvents.keyPresses, b.presses) << "the window did not receive every press";
    pause(kQuietSeconds);
    EXPECT_EQ(client_.takeEvents(window_, keysymOf('f')).configures, 0)
        << "the window is still being reconfigured " << kFollowUpOverSeconds << " s after the last f";
    EXPECT_TRUE(inWindowMode(client_, window_, b.desktop, full)) << "left the state: " << describeWindow(client_, window_);

    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForWindowMode(client_, window_, b.desktop, !full, kModeTimeout))
        << "the next f did not toggle; the window is " << describeWindow(client_, window_);

    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "ESC did not end the program";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

std::string burstName(const ::testing::TestParamInfo<std::tuple<Desktop, int, int>>& info) {
    const Desktop desktop = std::get<0>(info.param);
    return std::string(desktop == Desktop::Openbox ? "Openbox" : "Bare") + "_" +
           std::to_string(std::get<1>(info.param)) + "Presses_" + std::to_string(std::get<2>(info.param)) + "msApart";
}

INSTANTIATE_TEST_SUITE_P(Gaps, FullScreenBurst,
                         ::testing::Combine(::testing::Values(Desktop::Bare, Desktop::Openbox),
                                            ::testing::Values(2, 3, 4), ::testing::Values(0, 1, 5, 20, 50)),
                         burstName);

}  // namespace
}  // namespace e2e
