// Tests that fail on purpose, run as a child by failure_dump_test.cpp, which
// judges the folder and the message their failures leave. Not a test
// program of the suite: every test here fails.
#include <gtest/gtest.h>

#include "demo_fixture.h"
#include "process_watch.h"

namespace e2e {
namespace {

// The first frame of a run on a loaded machine comes late.
constexpr double kFirstFrameLimit = 40.0;
constexpr double kFocusLimit = 10.0;
constexpr double kPollSeconds = 0.05;

class FailingOnPurpose : public DemoTest, public ::testing::WithParamInterface<Desktop> {};

// The program runs with the swap counter, has drawn, and one shot is kept.
TEST_P(FailingOnPurpose, AfterAShotOfTheRunningProgram) {
    const std::string countFile = testOutputDir() + "/runs/" + testName() + ".swaps";
    Launch how = launchOn(GetParam());
    how.program = writeCountingCommand(testName(), countFile);
    ASSERT_TRUE(launch(how));
    const auto deadline = Clock::now() + std::chrono::duration<double>(kFirstFrameLimit);
    while (presentedFrames(countFile) == 0 && Clock::now() < deadline) pause(kPollSeconds);
    ASSERT_GT(presentedFrames(countFile), 0) << "no frame within " << kFirstFrameLimit << " s";
    // A window manager gives the new window the focus; a loaded machine
    // may be a moment late with it.
    if (GetParam() != Desktop::Bare) {
        const auto focusDeadline = Clock::now() + std::chrono::duration<double>(kFocusLimit);
        while (client_.describeFocus().find("\"Pyrelux\"") == std::string::npos && Clock::now() < focusDeadline)
            pause(kPollSeconds);
    }
    shot("probe");
    ADD_FAILURE() << "failing on purpose, with the program running";
}

INSTANTIATE_TEST_SUITE_P(Desktop, FailingOnPurpose, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         desktopName);

// Nothing was started: there is nothing to capture.
class NothingStarted : public DemoTest {};

TEST_F(NothingStarted, FailsOnPurpose) { ADD_FAILURE() << "failing on purpose, before any session"; }

}  // namespace
}  // namespace e2e
