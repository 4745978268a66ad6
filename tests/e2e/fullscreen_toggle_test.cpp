// Quick presses of f, as a double press or a held key's repeat sends them:
// whatever the gap, no press is lost, the window ends in the state that the
// number of presses names, is then left alone, still toggles on the next f,
// and ESC still ends the program. The keys go where the server sends them,
// as a user's do: on the bare server and under twm the focus follows the
// pointer, which stays where the program put it; openbox gives the focus to
// the new window. Some cases run with the CPU busy.
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "cpu_load.h"
#include "demo_fixture.h"
#include "scene_regions.h"
#include "window_mode.h"

namespace e2e {
namespace {

// Seconds for the window to reach a state; generous for a loaded machine.
constexpr double kModeTimeout = 10.0;
// The program stops asking for a state about a second after the last f it
// handled: within a few seconds of the last press the window must go a whole
// second without being reconfigured.
constexpr double kQuietSeconds = 1.0;
constexpr double kQuietTimeout = 15.0;
constexpr double kQuietPollSeconds = 0.05;
constexpr double kExitTimeout = 10.0;
// A held key repeats after the server's delay (660 ms by default), then every
// 40 ms; f is held until it has repeated a few times.
constexpr double kHoldTimeout = 8.0;
constexpr int kPollMs = 10;
// Busy processes beside the program on its core, and how long they may
// run at most.
constexpr int kSpinnersPerCore = 3;
constexpr double kLoadSeconds = 90.0;

// The program on a desktop, full screen, a second after its window came,
// its window and the root watched; loaded cases share its core with
// busy processes from just before the first key.
class FullScreenKeys : public DemoTest {
protected:
    void TearDown() override {
        load_.stop();
        DemoTest::TearDown();
    }

    // firstKeys are sent once the window is full screen; the keys of the
    // test come from keysAtSeconds after the window appeared.
    bool startFullScreen(Desktop desktop, bool loaded, double keysAtSeconds = 1.0,
                         const std::vector<unsigned long>& firstKeys = {}) {
        if (loaded && !load_.pinHere()) {
            ADD_FAILURE() << "cannot pin the test to a core";
            return false;
        }
        if (!launch(launchOn(desktop))) return false;
        if (!waitForWindowMode(client_, window_, desktop, true, kModeTimeout)) {
            ADD_FAILURE() << "did not start full screen: " << describeWindow(client_, window_);
            return false;
        }
        press(firstKeys, 0);
        waitUntilSinceWindow(keysAtSeconds);
        if (!client_.watch(window_)) {
            ADD_FAILURE() << "cannot watch the window";
            return false;
        }
        client_.takeEvents(window_, keysymOf('f'));
        if (loaded) {
            if (!load_.start(kSpinnersPerCore, kLoadSeconds)) {
                ADD_FAILURE() << "cannot start the busy processes";
                return false;
            }
            std::printf("[ measure  ] pinned to core %s\n", load_.coresText().c_str());
        }
        return true;
    }

    // Waits until the window has gone kQuietSeconds without a configure
    // notification, adding up what was seen meanwhile; false if it is still
    // being reconfigured after kQuietTimeout.
    bool becomesQuiet(XClient::SeenEvents& seen) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(kQuietTimeout);
        Clock::time_point quietSince = Clock::now();
        while (Clock::now() < deadline) {
            pause(kQuietPollSeconds);
            const XClient::SeenEvents now = client_.takeEvents(window_, keysymOf('f'));
            seen.keyPresses += now.keyPresses;
            seen.pressesOnRoot += now.pressesOnRoot;
            if (now.configures > 0) quietSince = Clock::now();
            if (Clock::now() - quietSince >= std::chrono::duration<double>(kQuietSeconds)) return true;
        }
        return false;
    }

    // Presses the keys gapMs apart, to whichever window the server gives
    // them; returns when the server has taken the last one.
    void press(const std::vector<unsigned long>& keysyms, int gapMs) {
        for (size_t i = 0; i < keysyms.size(); ++i) {
            if (i > 0 && gapMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
            client_.queueTap(keysyms[i]);
        }
        client_.flush();
    }

    CpuLoad load_;
};

struct Burst {
    Desktop desktop;
    int presses;
    int gapMs;
    bool loaded;
};

class FullScreenBurst : public FullScreenKeys, public ::testing::WithParamInterface<Burst> {};

TEST_P(FullScreenBurst, LosesNoPressEndsInTheStateTheCountNamesAndStaysThere) {
    const Burst b = GetParam();
    ASSERT_TRUE(startFullScreen(b.desktop, b.loaded));

    press(std::vector<unsigned long>(b.presses, keysymOf('f')), b.gapMs);
    const bool full = fullScreenAfter(b.presses);
    EXPECT_TRUE(waitForWindowMode(client_, window_, b.desktop, full, kModeTimeout))
        << b.presses << " presses " << b.gapMs << " ms apart should end " << (full ? "full screen" : "windowed")
        << "; the window is " << describeWindow(client_, window_);

    XClient::SeenEvents seen;
    EXPECT_TRUE(becomesQuiet(seen)) << "the window is still being reconfigured " << kQuietTimeout
                                    << " s after the last f";
    EXPECT_EQ(seen.keyPresses, b.presses) << "the window did not receive every press";
    EXPECT_EQ(seen.pressesOnRoot, 0) << "presses went to the root window instead of the program's";
    EXPECT_TRUE(inWindowMode(client_, window_, b.desktop, full)) << "left the state: " << describeWindow(client_, window_);

    press({keysymOf('f')}, 0);
    EXPECT_TRUE(waitForWindowMode(client_, window_, b.desktop, !full, kModeTimeout))
        << "the next f did not toggle; the window is " << describeWindow(client_, window_);
    expectEscapeEndsWithStatusZero(kExitTimeout);
}

std::string burstName(const ::testing::TestParamInfo<Burst>& info) {
    const Burst& b = info.param;
    return desktopText(b.desktop) + "_" + std::to_string(b.presses) + "Presses_" + std::to_string(b.gapMs) + "msApart" +
           (b.loaded ? "_Loaded" : "");
}

// The case by its name in the test list, not by its bytes.
void PrintTo(const Burst& b, std::ostream* out) { *out << burstName({b, 0}); }

// Every desktop with every count at a few gaps: in one pass of the
// program's loop, within the time a window change takes, and far apart;
// under load on the desktops whose focus follows the pointer.
std::vector<Burst> allBursts() {
    std::vector<Burst> bursts;
    for (Desktop desktop : {Desktop::Bare, Desktop::Twm, Desktop::Openbox}) {
        for (int presses : {2, 3, 4}) {
            for (int gapMs : {0, 5, 30, 400}) bursts.push_back({desktop, presses, gapMs, false});
        }
    }
    for (Desktop desktop : {Desktop::Bare, Desktop::Twm}) {
        for (int presses : {2, 3}) {
            for (int gapMs : {0, 30}) bursts.push_back({desktop, presses, gapMs, true});
        }
    }
    return bursts;
}

INSTANTIATE_TEST_SUITE_P(Gaps, FullScreenBurst, ::testing::ValuesIn(allBursts()), burstName);

// A window manager that answers late, as a busy one does: twm is stopped
// from just before the presses until a while after them, so that every
// answer to the program's requests comes after the last press and after
// the program's first looks at the window. Presses a few milliseconds
// apart fall in consecutive passes of the program's loop.
constexpr double kAnswersHeldSeconds = 0.5;

class FullScreenLateAnswers : public FullScreenKeys, public ::testing::WithParamInterface<Burst> {};

TEST_P(FullScreenLateAnswers, EndInTheStateTheCountNames) {
    const Burst b = GetParam();
    ASSERT_TRUE(startFullScreen(b.desktop, b.loaded));
    ASSERT_TRUE(windowManager_.pause()) << "cannot stop the window manager";
    press(std::vector<unsigned long>(b.presses, keysymOf('f')), b.gapMs);
    pause(kAnswersHeldSeconds);
    ASSERT_TRUE(windowManager_.resume()) << "cannot let the window manager go on";

    XClient::SeenEvents seen;
    EXPECT_TRUE(becomesQuiet(seen)) << "the window is still being reconfigured " << kQuietTimeout
                                    << " s after the answers came";
    EXPECT_EQ(seen.keyPresses, b.presses) << "the window did not receive every press";
    const bool full = fullScreenAfter(b.presses);
    EXPECT_TRUE(inWindowMode(client_, window_, b.desktop, full))
        << b.presses << " presses " << b.gapMs << " ms apart should end " << (full ? "full screen" : "windowed")
        << "; the window is " << describeWindow(client_, window_);
    expectEscapeEndsWithStatusZero(kExitTimeout);
}

INSTANTIATE_TEST_SUITE_P(LateAnswers, FullScreenLateAnswers,
                         ::testing::Values(Burst{Desktop::Twm, 2, 5, false}, Burst{Desktop::Twm, 2, 10, false},
                                           Burst{Desktop::Twm, 3, 10, false}),
                         burstName);

// Holding f down until the server has repeated it (at least) the given
// number of times: no press is lost, and the window ends in the state that
// they name. A server that does not repeat a held key fails the test: the
// case would not be tried.
struct Hold {
    Desktop desktop;
    int presses;
    bool loaded;
};

class FullScreenHeld : public FullScreenKeys, public ::testing::WithParamInterface<Hold> {};

TEST_P(FullScreenHeld, LosesNoRepeatAndEndsInTheStateThePressesName) {
    const Hold h = GetParam();
    ASSERT_TRUE(startFullScreen(h.desktop, h.loaded));

    client_.queueKey(keysymOf('f'), true);
    client_.flush();
    XClient::SeenEvents seen;
    const Clock::time_point held = Clock::now();
    while (seen.keyPresses < h.presses && Clock::now() - held < std::chrono::duration<double>(kHoldTimeout)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        const XClient::SeenEvents now = client_.takeEvents(window_, keysymOf('f'));
        seen.keyPresses += now.keyPresses;
        seen.pressesOnRoot += now.pressesOnRoot;
    }
    client_.queueKey(keysymOf('f'), false);
    client_.flush();
    note("presses_while_held", seen.keyPresses);
    ASSERT_GT(seen.keyPresses + seen.pressesOnRoot, 1)
        << "the server did not repeat the held key within " << kHoldTimeout << " s, so no repeat was tried";

    XClient::SeenEvents after;
    EXPECT_TRUE(becomesQuiet(after)) << "the window is still being reconfigured " << kQuietTimeout
                                     << " s after the key was let go";
    const int presses = seen.keyPresses + after.keyPresses;
    EXPECT_GE(presses, h.presses) << "fewer presses reached the window than were awaited";
    EXPECT_EQ(seen.pressesOnRoot + after.pressesOnRoot, 0)
        << "repeats went to the root window instead of the program's";
    const bool full = fullScreenAfter(presses);
    EXPECT_TRUE(waitForWindowMode(client_, window_, h.desktop, full, kModeTimeout))
        << presses << " presses should end " << (full ? "full screen" : "windowed") << "; the window is "
        << describeWindow(client_, window_);
    expectEscapeEndsWithStatusZero(kExitTimeout);
}

std::string holdName(const ::testing::TestParamInfo<Hold>& info) {
    const Hold& h = info.param;
    return desktopText(h.desktop) + "_AtLeast" + std::to_string(h.presses) + "Presses" + (h.loaded ? "_Loaded" : "");
}

// The case by its name in the test list, not by its bytes.
void PrintTo(const Hold& h, std::ostream* out) { *out << holdName({h, 0}); }

INSTANTIATE_TEST_SUITE_P(Repeats, FullScreenHeld,
                         ::testing::Values(Hold{Desktop::Bare, 5, false}, Hold{Desktop::Bare, 6, false},
                                           Hold{Desktop::Twm, 5, false}, Hold{Desktop::Twm, 6, false},
                                           Hold{Desktop::Openbox, 5, false}, Hold{Desktop::Openbox, 6, false},
                                           Hold{Desktop::Bare, 5, true}, Hold{Desktop::Twm, 6, true}),
                         holdName);

// Keys typed right after the first f, with no gap or a few milliseconds,
// while the window leaves full screen: each one takes effect. "?" shows the
// help screen and c the frame-rate readout in the 512 x 512 window; then n
// (a counter with a message) is typed on, 10 ms apart, for the time that
// leaving full screen can take on a busy machine, and every one of them
// reaches the window.
struct Typed {
    Desktop desktop;
    int gapMs;
    bool loaded;
};

// The help screen's lines from the top left of the window, below the
// message line; the readout at the top right, 120 px from the right edge.
constexpr Rect kHelpInWindow{0, 35, kWindowedSide, kWindowedSide};
constexpr int kHelpMinRows = 100;
constexpr Rect kReadoutInWindow{kWindowedSide - 130, 0, kWindowedSide, 40};
constexpr int kReadoutMinRows = 5;
constexpr int kTextRowMinPixels = 15;
// From eight seconds on the fading title no longer shows through the alpha
// test, so the window's text is only what the keys show.
constexpr double kTitleGoneAt = 8.5;
constexpr double kKeyEffectTimeout = 10.0;
constexpr int kTypedOnKeys = 30;
constexpr int kTypedOnGapMs = 10;

int helpRows(const Image& image) {
    return countRows(image, kHelpInWindow, isGreyAtLeast(kTextLevel), kTextRowMinPixels);
}

int readoutRows(const Image& image) {
    return countRows(image, kReadoutInWindow, isGreyAtLeast(kTextLevel), kTextRowMinPixels / 2);
}

class KeysRightAfterF : public FullScreenKeys, public ::testing::WithParamInterface<Typed> {};

TEST_P(KeysRightAfterF, EachTakesEffect) {
    const Typed t = GetParam();
    // Stars at the top would be taken for the readout: the universe goes
    // off first, and its message is gone by the time the keys come.
    ASSERT_TRUE(startFullScreen(t.desktop, t.loaded, kTitleGoneAt, {keysymOf('u')}));
    press({keysymOf('f'), keysymOf('?'), keysymOf('c')}, t.gapMs);
    press(std::vector<unsigned long>(kTypedOnKeys, keysymOf('n')), kTypedOnGapMs);
    EXPECT_TRUE(waitForWindowMode(client_, window_, t.desktop, false, kModeTimeout))
        << "f did not give the window: " << describeWindow(client_, window_);
    auto [image, shown] = shotWithin("after_keys", kKeyEffectTimeout, [](const Image& i) {
        return helpRows(i) >= kHelpMinRows && readoutRows(i) >= kReadoutMinRows;
    });
    note("help_rows", helpRows(image));
    note("readout_rows", readoutRows(image));
    EXPECT_GE(helpRows(image), kHelpMinRows) << "? right after f showed no help screen";
    EXPECT_GE(readoutRows(image), kReadoutMinRows) << "c right after f showed no frame-rate readout";
    const XClient::SeenEvents seen = client_.takeEvents(window_, keysymOf('n'));
    EXPECT_EQ(seen.keyPresses, kTypedOnKeys) << "not every n typed on reached the window";
    EXPECT_EQ(seen.pressesOnRoot, 0) << "keys went to the root window instead of the program's";
    expectEscapeEndsWithStatusZero(kExitTimeout);
}

std::string typedName(const ::testing::TestParamInfo<Typed>& info) {
    const Typed& t = info.param;
    return desktopText(t.desktop) + "_" + std::to_string(t.gapMs) + "msApart" + (t.loaded ? "_Loaded" : "");
}

// The case by its name in the test list, not by its bytes.
void PrintTo(const Typed& t, std::ostream* out) { *out << typedName({t, 0}); }

INSTANTIATE_TEST_SUITE_P(Typing, KeysRightAfterF,
                         ::testing::Values(Typed{Desktop::Bare, 0, false}, Typed{Desktop::Bare, 3, false},
                                           Typed{Desktop::Twm, 0, false}, Typed{Desktop::Twm, 3, false},
                                           Typed{Desktop::Bare, 0, true}, Typed{Desktop::Bare, 3, true},
                                           Typed{Desktop::Twm, 0, true}, Typed{Desktop::Twm, 3, true}),
                         typedName);

}  // namespace
}  // namespace e2e
