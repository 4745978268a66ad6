// A storm of random keys (every command but ESC, and the arrow keys) and
// mouse clicks, sent as fast as the connection takes them to a program on a
// server without a window manager, where the keyboard follows the pointer:
// the window ends in the state that the presses of f and F it received
// name, and ESC, sent the same way, still ends the program with status 0.
#include <random>
#include <string>

#include "demo_fixture.h"
#include "window_mode.h"

namespace e2e {
namespace {

constexpr int kStormKeys = 3000;
constexpr int kStormClicks = 300;
constexpr unsigned int kButtons = 3;
// The program works through the whole storm before its window settles; far
// slower under the sanitizers.
constexpr double kSettleTimeout = 30.0;
constexpr double kExitTimeout = 10.0;
const std::string kCommandKeys = " -=_+(){}[],.?/cCfFlLpPrRsStTuUvVwW1234567890<>nNoO";
const unsigned long* const kArrowKeys[] = {&kKeyLeft, &kKeyRight, &kKeyUp, &kKeyDown};

class KeyStorm : public DemoTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // One random key or click; returns the keysym sent, 0 for a click.
    unsigned long sendRandomEvent(std::mt19937& random) {
        std::uniform_int_distribution<int> pick(0, kStormKeys + kStormClicks - 1);
        if (pick(random) < kStormClicks) {
            client_.queueClick(std::uniform_int_distribution<unsigned int>(1, kButtons)(random));
            return 0;
        }
        std::uniform_int_distribution<size_t> key(0, kCommandKeys.size() + std::size(kArrowKeys) - 1);
        const size_t k = key(random);
        const unsigned long keysym = k < kCommandKeys.size() ? keysymOf(kCommandKeys[k])
                                                             : *kArrowKeys[k - kCommandKeys.size()];
        client_.queueTap(keysym);
        return keysym;
    }
};

TEST_P(KeyStorm, WindowEndsAsTheFPressesNameAndEscapeStillQuits) {
    note("seed", GetParam());
    ASSERT_TRUE(launch());
    ASSERT_TRUE(waitForWindowMode(client_, window_, Desktop::Bare, true, kSettleTimeout))
        << "did not start full screen: " << describeWindow(client_, window_);
    waitUntilSinceWindow(1.0);
    ASSERT_TRUE(client_.watch(window_));

    std::mt19937 random(GetParam());
    int keys = 0, sentF = 0;
    // Each event is taken by the server before the next is sent, so the storm
    // spreads over many passes of the program's loop instead of one.
    while (keys < kStormKeys) {
        const unsigned long keysym = sendRandomEvent(random);
        client_.flush();
        if (keysym != 0) ++keys;
        if (keysym == keysymOf('f') || keysym == keysymOf('F')) ++sentF;
    }
    note("f_presses_sent", sentF);

    // Keys sent while the pointer was outside the window (as it briefly is
    // while the window changes size) went to the root window instead; the
    // window's state follows the presses it received.
    const int receivedF = client_.takeEvents(window_, keysymOf('f')).keyPresses;
    note("f_presses_received", receivedF);
    const bool full = fullScreenAfter(receivedF);
    EXPECT_TRUE(waitForWindowMode(client_, window_, Desktop::Bare, full, kSettleTimeout))
        << receivedF << " presses of f should end " << (full ? "full screen" : "windowed") << "; the window is "
        << describeWindow(client_, window_);

    client_.queueTap(kKeyEscape);
    client_.flush();
    auto status = demo_.waitExit(kExitTimeout);
    ASSERT_TRUE(status.has_value()) << "ESC after the storm did not end the program; the window is "
                                    << describeWindow(client_, window_);
    EXPECT_EQ(exitCodeOf(*status), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, KeyStorm, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u));

}  // namespace
}  // namespace e2e
