// What the program does when its window system fails it: a second X
// connection for the watch of the window manager that cannot be opened is
// said on stderr in one line, and the program runs on; an X server that
// goes away ends the program at once with status 1.
#include <algorithm>
#include <chrono>
#include <string>

#include "child_command.h"
#include "demo_fixture.h"
#include "window_mode.h"

namespace e2e {
namespace {

constexpr double kModeTimeout = 10.0;
constexpr double kFocusTimeout = 10.0;
constexpr double kExitTimeout = 20.0;
// The program notices a closed connection at its next read, within a frame
// or a tick on a quiet machine; a busy one schedules it late.
constexpr double kGoneExitMax = 10.0;
constexpr int kFatalStatus = 1;

class WindowSystemFailure : public DemoTest {
protected:
    ::testing::AssertionResult press(unsigned long keysym) { return pressWhenFocused(window_, keysym, kFocusTimeout); }
};

TEST_F(WindowSystemFailure, WatchWithoutItsOwnConnectionIsSaidAndTheProgramRunsOn) {
    Launch how = launchOn(Desktop::Openbox);
    how.environment = {std::string("LD_PRELOAD=") + SECOND_CONNECTION_REFUSAL, asanOptionsForPreload()};
    ASSERT_TRUE(launch(how));
    ASSERT_TRUE(waitForWindowMode(client_, window_, Desktop::Openbox, true, kModeTimeout))
        << describeWindow(client_, window_);
    const std::string errors = readFile(runDir_ + "/stderr.txt");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("second connection to the X server"), std::string::npos) << errors;
    EXPECT_NE(errors.find("window manager that starts or goes later will not be followed"), std::string::npos)
        << errors;
    ASSERT_TRUE(press(keysymOf('f')));
    EXPECT_TRUE(waitForWindowMode(client_, window_, Desktop::Openbox, false, kModeTimeout))
        << describeWindow(client_, window_);
    ASSERT_TRUE(press(keysymOf('f')));
    EXPECT_TRUE(waitForWindowMode(client_, window_, Desktop::Openbox, true, kModeTimeout))
        << describeWindow(client_, window_);
    waitUntilSinceWindow(kEscapeIgnoredUntil);
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "ESC did not end the program";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

TEST_F(WindowSystemFailure, ServerThatGoesAwayEndsTheProgramWithStatusOne) {
    ASSERT_TRUE(launch(launchOn(Desktop::Openbox)));
    ASSERT_TRUE(waitForWindowMode(client_, window_, Desktop::Openbox, true, kModeTimeout))
        << describeWindow(client_, window_);
    watch_.disconnect();
    client_.disconnect();
    windowManager_.stop();
    const auto stopped = Clock::now();
    server_.stop();
    const auto status = demo_.waitExit(kExitTimeout);
    ASSERT_TRUE(status.has_value()) << "the program outlived its X server";
    note("exit_after_server_s", std::chrono::duration<double>(demo_.exitTime() - stopped).count());
    EXPECT_LE(std::chrono::duration<double>(demo_.exitTime() - stopped).count(), kGoneExitMax);
    EXPECT_EQ(exitCodeOf(*status), kFatalStatus);
}

}  // namespace
}  // namespace e2e
