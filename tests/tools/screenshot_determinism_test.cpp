// The real screenshot tool, run in the images folder on the X server of the
// tests: the same arguments give the same bytes, another moment another
// picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "child_command.h"

namespace {

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "pyrelux_" + std::to_string(getpid()) + "_" + name;
}

// A picture takes well under a second; the bound holds on a busy machine.
constexpr double kToolTimeoutSeconds = 60.0;

// Runs the tool in the images folder with the given arguments; true when
// it exits with status 0 in time.
bool runTool(std::vector<std::string> arguments) {
    e2e::Command command;
    command.argv = {PYRELUX_SCREENSHOT_TOOL};
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    command.folder = PYRELUX_IMAGE_DIR;
    return e2e::commandSucceeds(command, kToolTimeoutSeconds);
}

// The tool's picture at the given options, written to outPath.
bool runScreenshot(std::vector<std::string> options, const std::string& outPath) {
    options.insert(options.end(), {"--out", outPath});
    return runTool(options);
}

class ScreenshotTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the screenshot tool needs an X display (run under bash tools/with_display.sh)";
    }
};

TEST_F(ScreenshotTool, SameArgumentsGiveSameBytes) {
    const std::vector<std::string> options = {"--time", "1.2", "--size", "320x240", "--key", "c"};
    const std::string first = tempPath("first.png");
    const std::string second = tempPath("second.png");
    ASSERT_TRUE(runScreenshot(options, first));
    ASSERT_TRUE(runScreenshot(options, second));
    const std::string bytes = testsupport::readFile(first);
    EXPECT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes, testsupport::readFile(second));
    unlink(first.c_str());
    unlink(second.c_str());
}

TEST_F(ScreenshotTool, AnotherMomentGivesAnotherPicture) {
    const std::string early = tempPath("early.png");
    const std::string later = tempPath("later.png");
    ASSERT_TRUE(runScreenshot({"--time", "1.2", "--size", "320x240"}, early));
    ASSERT_TRUE(runScreenshot({"--time", "1.5", "--size", "320x240"}, later));
    EXPECT_NE(testsupport::readFile(early), testsupport::readFile(later));
    unlink(early.c_str());
    unlink(later.c_str());
}

TEST_F(ScreenshotTool, RefusesALineWithoutOutput) {
    EXPECT_FALSE(runTool({"--time", "1"}));
}

}  // namespace
