// The text scale on a real X server: a bad --scale ends the start with
// status 1 and says why, and Xft.dpi in the server's resource database
// doubles the frame-rate readout.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "child_command.h"
#include "demo_fixture.h"
#include "held_clock_fixture.h"
#include "pixel_checks.h"

// After GoogleTest's headers, whose names Xlib's macros (None) would take.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {
namespace {

constexpr double kFatalTimeout = 20.0;
constexpr int kFatalStatus = 1;
constexpr double kKeyTimeout = 20.0;
// The title no longer passes the alpha test from about 8.1 s on.
constexpr double kTitleHiddenAt = 8.5;
constexpr int kTextLevel = 60;
constexpr int kReadoutMinRows = 5;
// The readout "%3d Frame/Sec" starts 120 x N pixels left of the right edge
// and is 20 x N pixels high; this band holds it at scales 1 and 2.
constexpr Rect kReadoutBand{700, 0, kScreenWidth, 64};

struct BadScale {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const BadScale& bad, std::ostream* out) { *out << bad.name; }

class BadScaleStart : public ::testing::TestWithParam<BadScale> {};

TEST_P(BadScaleStart, EndsAtOnceWithStatusOneNamingTheOptionAndItsRange) {
    XvfbServer server;
    ASSERT_TRUE(server.start());
    const std::string dir = testOutputDir() + "/runs/" + testName();
    ASSERT_TRUE(prepareRunDir(dir));
    DemoProcess demo;
    ASSERT_TRUE(demo.start(dir, server.displayName(), demoBinaryPath(), GetParam().arguments));
    const auto status = demo.waitExit(kFatalTimeout);
    ASSERT_TRUE(status.has_value()) << "the program went on";
    EXPECT_EQ(exitCodeOf(*status), kFatalStatus);
    const std::string errors = readFile(dir + "/stderr.txt");
    EXPECT_NE(errors.find("pyrelux: --scale"), std::string::npos) << errors;
    EXPECT_NE(errors.find("1 to 8"), std::string::npos) << errors;
}

const BadScale kBadScales[] = {
    {"Zero", {"--scale", "0"}},
    {"Nine", {"--scale", "9"}},
    {"NotANumber", {"--scale", "x"}},
    {"NumberAndMore", {"--scale", "3x"}},
    {"Empty", {"--scale", ""}},
    {"WithoutValue", {"--scale"}},
    {"OneDash", {"-scale", "-2"}},
    {"AsAScreensaver", {"--root", "--scale", "12"}},
};

INSTANTIATE_TEST_SUITE_P(Values, BadScaleStart, ::testing::ValuesIn(kBadScales),
                         [](const ::testing::TestParamInfo<BadScale>& info) { return std::string(info.param.name); });

// Sets the root window's RESOURCE_MANAGER, as xrdb does, before the
// program connects.
bool setServerResources(const std::string& displayName, const char* resources) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return false;
    const Atom property = XInternAtom(display, "RESOURCE_MANAGER", False);
    XChangeProperty(display, DefaultRootWindow(display), property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources), static_cast<int>(std::strlen(resources)));
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

using ServerDpi = HeldClockTest;

// The readout's left edge and height show the scale: at 1 it starts right
// of 1024 - 120 and is under 20 pixels high; at 2 from 1024 - 240, twice as
// high.
TEST_F(ServerDpi, XftDpiOf192InTheResourceDatabaseDoublesTheReadout) {
    Launch how;
    how.onServer = [](const std::string& display) {
        return setServerResources(display, "Xft.antialias:\t1\nXft.dpi:\t192\n");
    };
    ASSERT_TRUE(launchHeld(how));
    // Stars in the band would be taken for text: the universe goes off.
    ASSERT_TRUE(tap('u'));
    ASSERT_TRUE(advanceClockTo(kTitleHiddenAt));
    ASSERT_TRUE(tap('c'));
    auto [readout, shown] = shotWithin("readout", kKeyTimeout, [](const Image& i) {
        return countRows(i, kReadoutBand, isGreyAtLeast(kTextLevel), 4) >= kReadoutMinRows;
    });
    ASSERT_TRUE(shown) << "no readout at the top right after c";
    const auto left = leftmostColumn(readout, kReadoutBand, isGreyAtLeast(kTextLevel), 3);
    const auto rows = rowSpan(readout, kReadoutBand, isGreyAtLeast(kTextLevel), 2);
    ASSERT_TRUE(left.has_value());
    ASSERT_TRUE(rows.has_value());
    note("readout_left_x", *left);
    note("readout_first_row", rows->first);
    note("readout_last_row", rows->second);
    EXPECT_GE(*left, kScreenWidth - 240) << "readout starts left of width - 240";
    EXPECT_LT(*left, kScreenWidth - 120) << "readout at its unscaled place";
    EXPECT_GE(rows->second - rows->first + 1, 24) << "readout glyphs no taller than at scale 1";
    EXPECT_LE(rows->second, 50);
}

}  // namespace
}  // namespace e2e
