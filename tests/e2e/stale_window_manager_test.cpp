// A window manager that was killed leaves the root window naming its check
// window, which is gone: the program still starts (it finds no window
// manager, which is the truth), opens full screen, answers its keys and
// ends with status 0 on ESC.
#include "demo_fixture.h"
#include "window_mode.h"

namespace e2e {
namespace {

constexpr double kModeTimeout = 6.0;
constexpr double kExitTimeout = 10.0;
constexpr double kEscapeNotBefore = 1.5;  // seconds after the window appeared

using StaleWindowManager = DemoTest;

TEST_F(StaleWindowManager, ProgramStartsAnswersKeysAndQuits) {
    unsigned long staleCheck = 0;
    Launch how;
    how.windowManager = true;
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
    waitUntilSinceWindow(kEscapeNotBefore);  // ESC in the first second ends nothing
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "ESC did not end the program";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

}  // namespace
}  // namespace e2e
