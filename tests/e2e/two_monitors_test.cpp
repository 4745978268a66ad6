// One X screen of 2048 x 768 shown as two 1024 x 768 RandR monitors side
// by side: under a window manager full screen means one monitor, and the
// program's text is placed by its window's size; on the bare server GLUT's
// full screen is the whole X screen.
#include <cstdlib>
#include <string>

#include "demo_fixture.h"
#include "randr_monitors.h"
#include "scene_regions.h"

namespace e2e {
namespace {

// Each test starts the program on an X server that has been split into the monitors of kMonitors,
// then judges the window from outside by its reported geometry and by captures. The fixture sets
// up the split, launches with or without openbox and polls for a window that matches a monitor.
// Under openbox the index found first decides which monitor later steps treat as home and which
// must stay free of text. Keys are toggles, so their order matters.
constexpr const char* kWideScreen = "2048x768x24";
constexpr int kWideWidth = 2048;
const std::vector<Monitor> kMonitors = {{"left", 0, 0, 1024, 768}, {"right", 1024, 0, 1024, 768}};

constexpr double kFullScreenTimeout = 10.0;
constexpr double kKeyTimeout = 4.0;
constexpr double kExitTimeout = 10.0;

// Text rows as the keyboard tests count them; the readout "%3d Frame/Sec"
// starts 120 pixels left of the window's right edge.
constexpr int kTextRowMinPixels = 15;
// In window coordinates: in a 1024 wide window the readout starts at 1024 - 120 = 904, and the
// band begins 24 pixels before that.
constexpr Rect kReadoutBand{880, 0, 1024, 40};
constexpr int kReadoutMinRows = 5;
constexpr int kReadoutFromRight = 120;
// The help screen's 29 lines down the left of the window.
constexpr Rect kHelpArea{0, 35, 520, 600};
constexpr int kHelpMinRows = 150;
constexpr int kStrayTextMaxRows = 3;

int textRows(const Image& image, Rect r, int minPerRow = kTextRowMinPixels) {
    return countRows(image, r, isGreyAtLeast(kTextLevel), minPerRow);
}

bool sameRect(const WindowInfo& w, const Monitor& m) {
    return w.x == m.x && w.y == m.y && w.width == m.width && w.height == m.height;
}

// Far edges may touch: a 512 wide window at x = 512 ends at 1024 and still counts as inside the
// left monitor.
bool inside(const WindowInfo& w, const Monitor& m) {
    return w.x >= m.x && w.y >= m.y && w.x + w.width <= m.x + m.width && w.y + w.height <= m.y + m.height;
}

class TwoMonitors : public DemoTest {
protected:
    bool launchOnTwoMonitors(bool windowManager) {
        Launch how;
        how.screen = kWideScreen;
        how.desktop = windowManager ? Desktop::Openbox : Desktop::Bare;
        // The split must exist before the program starts. A lambda returning bool cannot use
        // ASSERT macros, so a wrong count is recorded by EXPECT and passed on as false.
        how.onServer = [](const std::string& display) {
            if (!defineMonitors(display, kMonitors)) return false;
            const std::vector<Monitor> seen = listMonitors(display);
            EXPECT_EQ(seen.size(), kMonitors.size()) << "the server does not list the two monitors";
            return seen.size() == kMonitors.size();
        };
        return launch(how);
    }

    // Polls until the window has exactly one monitor's rectangle; that
    // monitor's index, or -1.
    int waitForMonitorSizedWindow(double timeoutSeconds) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        while (Clock::now() < deadline) {
            // A failed lookup is not an error here; the loop tries again until the deadline.
            if (auto w = client_.window(window_)) {
                for (size_t i = 0; i < kMonitors.size(); ++i)
                    if (sameRect(*w, kMonitors[i])) return static_cast<int>(i);
            }
            pause(0.05);
        }
        return -1;
    }

    std::string geometryText() {
        auto w = client_.window(window_);
        if (!w) return "gone";
        return std::to_string(w->width) + "x" + std::to_string(w->height) + "+" + std::to_string(w->x) + "+" +
               std::to_string(w->y);
    }
};

TEST_F(TwoMonitors, UnderOpenboxFullScreenCoversOneMonitorAndTextStaysInTheWindow) {
    ASSERT_TRUE(launchOnTwoMonitors(true));
    // Either monitor is accepted. The ASSERT after it must come before the indexing, as -1 would
    // read outside kMonitors.
    const int monitor = waitForMonitorSizedWindow(kFullScreenTimeout);
    ASSERT_GE(monitor, 0) << "full screen does not cover exactly one monitor; the window is " << geometryText();
    const Monitor& home = kMonitors[monitor];
    // Works only with exactly two monitors: 0 gives 1 and 1 gives 0.
    const Monitor& other = kMonitors[1 - monitor];
    note("monitor_x", home.x);

    // Without stars every light pixel in the top band is text.
    ASSERT_TRUE(tap('u'));
    ASSERT_TRUE(tap('c'));
    // Both texts must show in the same capture. The readout is short, so its rows need only 15 / 2
    // = 7 light pixels.
    auto [clock, shown] = shotWithin("readout", kKeyTimeout, [](const Image& i) {
        return textRows(i, kReadoutBand, kTextRowMinPixels / 2) >= kReadoutMinRows &&
               textRows(i, kMessageBand, kMessageRowMinPixels) >= kMessageMinRows;
    });
    EXPECT_TRUE(shown) << "no message line and readout inside the window after c";
    auto left = leftmostColumn(clock, kReadoutBand, isGreyAtLeast(kTextLevel), 3);
    ASSERT_TRUE(left.has_value()) << "no readout at the window's right edge";
    note("readout_left_x", *left);
    // Placed by the X screen's width, the readout would start at 2048 - 120 = 1928, beyond the
    // window, and the band would stay empty.
    EXPECT_GE(*left, home.width - kReadoutFromRight) << "readout placed by another width than the window's";

    ASSERT_TRUE(tap('?'));
    auto [help, helpShown] = shotWithin("help", kKeyTimeout, [](const Image& i) {
        return textRows(i, kHelpArea) >= kHelpMinRows;
    });
    note("help_text_rows", textRows(help, kHelpArea));
    EXPECT_TRUE(helpShown) << "no help screen inside the window after ?";
    // Taken while the help is still up, and of the whole screen, since the window's own capture
    // cannot show the monitor beside it.
    Image screen = client_.captureScreen();
    Image beside = crop(screen, other.x, other.y, other.width, other.height);
    const int strayRows = textRows(beside, {0, 0, other.width, other.height});
    note("text_rows_on_other_monitor", strayRows);
    EXPECT_LE(strayRows, kStrayTextMaxRows) << "text drawn on the monitor beside the window";
    ASSERT_TRUE(tap('?'));

    ASSERT_TRUE(tap('f'));
    EXPECT_TRUE(waitForWindowSize(kWindowedSide, kWindowedSide, 5.0))
        << "f did not give a 512 x 512 window; it is " << geometryText();
    if (auto w = client_.window(window_)) {
        EXPECT_TRUE(inside(*w, home)) << "the 512 x 512 window left its monitor: " << geometryText();
    }
    ASSERT_TRUE(tap('f'));
    // A timeout gives -1, which never equals the index found earlier, so this one check covers
    // both a wrong monitor and no full screen.
    EXPECT_EQ(waitForMonitorSizedWindow(5.0), monitor)
        << "second f did not cover the same monitor again; the window is " << geometryText();

    waitUntilSinceWindow(kFadeInEnd);
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitTimeout << " s after ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

TEST_F(TwoMonitors, OnTheBareServerFullScreenCoversTheWholeScreen) {
    ASSERT_TRUE(launchOnTwoMonitors(false));
    waitUntilSinceWindow(kFadeInEnd);
    EXPECT_TRUE(waitForWindowSize(kWideWidth, kScreenHeight, kFullScreenTimeout))
        << "full screen is not the whole X screen; the window is " << geometryText();
    auto w = client_.window(window_);
    ASSERT_TRUE(w.has_value());
    // The size was matched exactly, but the corner may be off by kMaxCornerOffset in either
    // direction.
    EXPECT_LE(std::abs(w->x), kMaxCornerOffset);
    EXPECT_LE(std::abs(w->y), kMaxCornerOffset);
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitTimeout << " s after ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

}  // namespace
}  // namespace e2e
