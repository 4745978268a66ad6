// The screenshot tool's command line: values it accepts and lines it refuses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tools/screenshot/screenshot_args.h"

namespace {

// Hands word lists to parseScreenshotArgs as a command line and checks either the fields it fills
// or its refusal. The parse helper puts a program name in front and counts it in argc, so the
// tests list just the options. Accepted lines are compared field by field; refused ones go through
// one parameterised test, whose cases stand at the end and must each leave a reason in the error
// string.
bool parse(std::vector<const char*> words, ScreenshotArgs& args, std::string& error) {
    words.insert(words.begin(), "pyrelux_screenshot");
    return parseScreenshotArgs(static_cast<int>(words.size()), words.data(), args, error);
}

TEST(ScreenshotArgs, DefaultsNeedOnlyTheOutput) {
    ScreenshotArgs args;
    std::string error;
    ASSERT_TRUE(parse({"--out", "a.png"}, args, error)) << error;
    EXPECT_EQ(args.outPath, "a.png");
    EXPECT_EQ(args.timeMs, 6500u);
    EXPECT_EQ(args.stepMs, 16u);
    EXPECT_EQ(args.width, 1024);
    EXPECT_EQ(args.height, 768);
    EXPECT_TRUE(args.keys.empty());
}

TEST(ScreenshotArgs, TimeSizeStepAndKeysInOrder) {
    ScreenshotArgs args;
    std::string error;
    ASSERT_TRUE(parse({"--time", "2.25", "--size", "640x480", "--step", "20", "--key", "?",
                       "--key", "esc", "--key", "space", "--key", "c", "--out", "b.png"},
                      args, error))
        << error;
    // The option is given in seconds and kept in whole milliseconds, so 2.25 becomes 2250.
    EXPECT_EQ(args.timeMs, 2250u);
    EXPECT_EQ(args.stepMs, 20u);
    EXPECT_EQ(args.width, 640);
    EXPECT_EQ(args.height, 480);
    // A single character stands for its own code, while the names esc and space become 27 and 32;
    // the order of the options is kept.
    const std::vector<unsigned char> expected = {'?', 27, ' ', 'c'};
    EXPECT_EQ(args.keys, expected);
}

TEST(ScreenshotArgs, TimeRoundsToTheNearestMillisecond) {
    ScreenshotArgs args;
    std::string error;
    // 0.0016 seconds is 1.6 milliseconds: rounding gives 2, cutting off would give 1.
    ASSERT_TRUE(parse({"--time", "0.0016", "--out", "c.png"}, args, error)) << error;
    EXPECT_EQ(args.timeMs, 2u);
}

struct BadLine {
    const char* name;
    std::vector<const char*> words;
};

// Names the case in test listings instead of printing its bytes.
void PrintTo(const BadLine& line, std::ostream* out) { *out << line.name; }

class ScreenshotArgsRefused : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScreenshotArgsRefused, WithAReason) {
    ScreenshotArgs args;
    std::string error;
    EXPECT_FALSE(parse(GetParam().words, args, error));
    // The string starts empty, so text in it can only have come from the parser.
    EXPECT_FALSE(error.empty());
}

// Apart from the two cases about the output itself, each line has a valid --out, so the refusal
// must come from its other option. The case names become part of the test names, where GoogleTest
// allows no spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScreenshotArgsRefused,
    ::testing::Values(BadLine{"NoOutput", {"--time", "1"}},
                      BadLine{"MissingValue", {"--out"}},
                      BadLine{"UnknownOption", {"--out", "a.png", "--fast", "1"}},
                      BadLine{"NegativeTime", {"--out", "a.png", "--time", "-1"}},
                      BadLine{"TimeWithJunk", {"--out", "a.png", "--time", "1s"}},
                      BadLine{"SizeWithoutHeight", {"--out", "a.png", "--size", "640"}},
                      BadLine{"ZeroWidth", {"--out", "a.png", "--size", "0x480"}},
                      BadLine{"ZeroStep", {"--out", "a.png", "--step", "0"}},
                      BadLine{"LongKeyName", {"--out", "a.png", "--key", "enter"}}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

}  // namespace
