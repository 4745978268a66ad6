// A storm of random keys (every command but ESC, and the arrow keys) and
// mouse clicks, sent as fast as the connection takes them, to whichever
// window the server gives them: on the bare server and under twm the
// keyboard follows the pointer, which stays where the program put it. Not
// one press of f or F goes astray, the window ends in the state that they
// name, and ESC, sent the same way, still ends the program with status 0.
// Also on a core kept busy, and under openbox.
#include <ostream>
#include <random>
#include <string>

#include "cpu_load.h"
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
// ESC's fade needs a frame past its end, and the storm may have left 640
// particles and the finest spheres to draw: on the loaded core, under the
// sanitizers and with the machine itself busy, the program was seen with
// 0.7 s of CPU in 20 s, runnable all along, still before that frame. The
// wait only tells a hang from an end; the fade's own bounds are judged by
// the ESC tests.
constexpr double kExitTimeout = 30.0;
constexpr int kSpinnersPerCore = 3;
constexpr double kLoadSeconds = 120.0;
const std::string kCommandKeys = " -=_+(){}[],.?/cCfFlLpPrRsStTuUvVwW1234567890<>nNoO";
const unsigned long* const kArrowKeys[] = {&kKeyLeft, &kKeyRight, &kKeyUp, &kKeyDown};

struct Storm {
    Desktop desktop;
    unsigned seed;
    bool loaded;
};

std::string stormName(const ::testing::TestParamInfo<Storm>& info) {
    return desktopText(info.param.desktop) + "_Seed" + std::to_string(info.param.seed) +
           (info.param.loaded ? "_Loaded" : "");
}

// The case by its name in the test list, not by its bytes.
void PrintTo(const Storm& s, std::ostream* out) { *out << stormName({s, 0}); }

class KeyStorm : public DemoTest, public ::testing::WithParamInterface<Storm> {
protected:
    void TearDown() override {
        load_.stop();
        DemoTest::TearDown();
    }

    CpuLoad load_;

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

TEST_P(KeyStorm, NoFPressGoesAstrayTheWindowEndsAsTheyNameAndEscapeStillQuits) {
    const Storm storm = GetParam();
    if (storm.loaded) {
        ASSERT_TRUE(load_.pinHere()) << "cannot pin the test to a core";
    }
    ASSERT_TRUE(launch(launchOn(storm.desktop)));
    ASSERT_TRUE(waitForWindowMode(client_, window_, storm.desktop, true, kSettleTimeout))
        << "did not start full screen: " << describeWindow(client_, window_);
    waitUntilSinceWindow(1.0);
    ASSERT_TRUE(client_.watch(window_));
    if (storm.loaded) {
        ASSERT_TRUE(load_.start(kSpinnersPerCore, kLoadSeconds));
    }

    std::mt19937 random(storm.seed);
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

    const XClient::SeenEvents seen = client_.takeEvents(window_, keysymOf('f'));
    note("f_presses_received", seen.keyPresses);
    EXPECT_EQ(seen.keyPresses, sentF) << "presses of f went astray";
    EXPECT_EQ(seen.pressesOnRoot, 0) << "keys went to the root window instead of the program's";
    const bool full = fullScreenAfter(seen.keyPresses);
    EXPECT_TRUE(waitForWindowMode(client_, window_, storm.desktop, full, kSettleTimeout))
        << seen.keyPresses << " presses of f should end " << (full ? "full screen" : "windowed")
        << "; the window is " << describeWindow(client_, window_);

    client_.queueTap(kKeyEscape);
    client_.flush();
    auto status = demo_.waitExit(kExitTimeout);
    ASSERT_TRUE(status.has_value()) << "ESC after the storm did not end the program; the window is "
                                    << describeWindow(client_, window_);
    EXPECT_EQ(exitCodeOf(*status), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, KeyStorm,
                         ::testing::Values(Storm{Desktop::Bare, 1, false}, Storm{Desktop::Bare, 2, false},
                                           Storm{Desktop::Bare, 3, false}, Storm{Desktop::Bare, 4, false},
                                           Storm{Desktop::Twm, 1, false}, Storm{Desktop::Twm, 2, false},
                                           Storm{Desktop::Openbox, 7, false}, Storm{Desktop::Bare, 5, true},
                                           Storm{Desktop::Twm, 6, true}),
                         stormName);

}  // namespace
}  // namespace e2e
