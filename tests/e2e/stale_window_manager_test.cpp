// A window manager that was killed leaves the root window naming its check
// window, which is gone: the program still starts (it finds no window
// manager, which is the truth), opens full screen, answers its keys and
// ends with status 0 on ESC. A window manager that goes away while the
// program runs, by exiting or killed, leaves the window in its state: full
// screen covers the screen again, a window is 512 x 512, and f still
// toggles between the two.
#include <chrono>
#include <ostream>
#include <string>

#include "demo_fixture.h"
#include "window_mode.h"

namespace e2e {
namespace {

constexpr double kModeTimeout = 6.0;
constexpr double kExitTimeout = 10.0;

using StaleWindowManager = DemoTest;

TEST_F(StaleWindowManager, ProgramStartsAnswersKeysAndQuits) {
    unsigned long staleCheck = 0;
    Launch how;
    how.desktop = Desktop::Openbox;
    how.beforeProgram = [&] {
        windowManager_.killWithoutTidying();
        staleCheck = client_.windowManagerCheck();
        return true;
    };
    const bool launched = launch(how);
    ASSERT_NE(staleCheck, 0u) << "the killed window manager left no check window named on the root window";
    EXPECT_FALSE(client_.windowExists(staleCheck)) << "the named check window still exists";
    ASSERT_TRUE(launched) << "the program did not open its window; its error output is in " << runDir_;

    EXPECT_TRUE(waitForWindowMode(client_, window_, Desktop::Bare, true, kModeTimeout))
        << "not full screen: " << describeWindow(client_, window_);
    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForWindowMode(client_, window_, Desktop::Bare, false, kModeTimeout))
        << "f did not give the window: " << describeWindow(client_, window_);
    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForWindowMode(client_, window_, Desktop::Bare, true, kModeTimeout))
        << "the second f did not return to full screen: " << describeWindow(client_, window_);
    waitUntilSinceWindow(kEscapeIgnoredUntil);
    expectEscapeEndsWithStatusZero(kExitTimeout);
}

struct Leaving {
    bool killed;    // SIGKILL, as a crash; otherwise openbox exits on SIGTERM, tidying up
    bool windowed;  // f was pressed before, so the window is out of full screen
};

std::string leavingName(const ::testing::TestParamInfo<Leaving>& info) {
    return std::string(info.param.killed ? "Killed" : "Exits") + (info.param.windowed ? "_Windowed" : "_FullScreen");
}

// The case by its name in the test list, not by its bytes.
void PrintTo(const Leaving& l, std::ostream* out) { *out << leavingName({l, 0}); }

// The program's follow-up of a state ends about a second after it began.
constexpr double kStaysFor = 1.5;
constexpr double kCheckGoneTimeout = 5.0;
constexpr double kPollSeconds = 0.02;

class WindowManagerGoes : public DemoTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(WindowManagerGoes, WindowKeepsItsStateAndFStillToggles) {
    const Leaving l = GetParam();
    ASSERT_TRUE(launch(launchOn(Desktop::Openbox)));
    ASSERT_TRUE(waitForWindowMode(client_, window_, Desktop::Openbox, true, kModeTimeout))
        << "not full screen under openbox: " << describeWindow(client_, window_);
    if (l.windowed) {
        ASSERT_TRUE(tap('f'));
        ASSERT_TRUE(waitForWindowMode(client_, window_, Desktop::Openbox, false, kModeTimeout))
            << "f did not give a window under openbox: " << describeWindow(client_, window_);
    }
    const unsigned long check = client_.windowManagerCheck();
    ASSERT_NE(check, 0u) << "openbox named no check window";
    if (l.killed) {
        windowManager_.killWithoutTidying();
    } else {
        windowManager_.stop();
    }
    // The server frees a killed client's windows once it notices the
    // connection closed, a moment after the process ended.
    const auto deadline = Clock::now() + std::chrono::duration<double>(kCheckGoneTimeout);
    while (client_.windowExists(check) && Clock::now() < deadline) pause(kPollSeconds);
    ASSERT_FALSE(client_.windowExists(check)) << "the check window outlived openbox";

    // Judged as on a server without a window manager, which it now is.
    const bool full = !l.windowed;
    EXPECT_TRUE(waitForWindowMode(client_, window_, Desktop::Bare, full, kModeTimeout))
        << "after openbox went the window should be " << (full ? "full screen" : "512 x 512") << ": "
        << describeWindow(client_, window_);
    pause(kStaysFor);
    EXPECT_TRUE(inWindowMode(client_, window_, Desktop::Bare, full))
        << "did not stay in its state: " << describeWindow(client_, window_);

    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForWindowMode(client_, window_, Desktop::Bare, !full, kModeTimeout))
        << "f did not toggle once openbox was gone: " << describeWindow(client_, window_);
    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForWindowMode(client_, window_, Desktop::Bare, full, kModeTimeout))
        << "the second f did not toggle back: " << describeWindow(client_, window_);
    waitUntilSinceWindow(kEscapeIgnoredUntil);
    expectEscapeEndsWithStatusZero(kExitTimeout);
}

INSTANTIATE_TEST_SUITE_P(Leavings, WindowManagerGoes,
                         ::testing::Values(Leaving{false, false}, Leaving{false, true}, Leaving{true, false},
                                           Leaving{true, true}),
                         leavingName);

}  // namespace
}  // namespace e2e
