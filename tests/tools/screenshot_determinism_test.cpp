// The real screenshot tool, run in the images folder on the X server of the
// tests: the same arguments give the same bytes, another moment another
// picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "pyrelux_" + std::to_string(getpid()) + "_" + name;
}

// Runs the tool with the given options; true when it exits with status 0.
bool runScreenshot(const std::string& options, const std::string& outPath) {
    const std::string command = std::string("cd '") + PYRELUX_IMAGE_DIR + "' && '" +
                                PYRELUX_SCREENSHOT_TOOL + "' " + options + " --out '" + outPath +
                                "' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ScreenshotTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the screenshot tool needs an X display (run under bash tools/with_display.sh)";
    }
};

TEST_F(ScreenshotTool, SameArgumentsGiveSameBytes) {
    const std::string options = "--time 1.2 --size 320x240 --key c";
    const std::string first = tempPath("first.png");
    const std::string second = tempPath("second.png");
    ASSERT_TRUE(runScreenshot(options, first));
    ASSERT_TRUE(runScreenshot(options, second));
    const std::vector<char> bytes = fileBytes(first);
    EXPECT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes, fileBytes(second));
    unlink(first.c_str());
    unlink(second.c_str());
}

TEST_F(ScreenshotTool, AnotherMomentGivesAnotherPicture) {
    const std::string early = tempPath("early.png");
    const std::string later = tempPath("later.png");
    ASSERT_TRUE(runScreenshot("--time 1.2 --size 320x240", early));
    ASSERT_TRUE(runScreenshot("--time 1.5 --size 320x240", later));
    EXPECT_NE(fileBytes(early), fileBytes(later));
    unlink(early.c_str());
    unlink(later.c_str());
}

TEST_F(ScreenshotTool, RefusesALineWithoutOutput) {
    const std::string command = std::string("'") + PYRELUX_SCREENSHOT_TOOL + "' --time 1 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
