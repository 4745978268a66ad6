// A window that no one can see costs almost nothing: minimised, unmapped,
// covered, marked hidden by a window manager that keeps it mapped, or on a
// workspace that is not shown, the program presents no frame and its CPU
// time hardly grows; it draws again at once when the window is shown, and
// an exit in progress still ends on time. CPU time is read from /proc,
// frames are counted by a swap counter preloaded into the program.
#include <sys/wait.h>

#include <optional>

#include "frame_counting_fixture.h"
#include "window_mode.h"
#include "x_window_watch.h"

namespace e2e {
namespace {

// The CPU time an idle program is charged is steady on a busy machine: the
// bound is a share of one core over the time looked at.
constexpr double kHiddenLookSeconds = 5.0;
constexpr double kMostHiddenCpuShare = 0.02;
constexpr double kStopLimit = 10.0;
// The first frame after the window is shown again.
constexpr double kResumeLimit = 1.5;
constexpr double kFramesLimit = 10.0;
constexpr double kPollSeconds = 0.02;
constexpr double kCloseLimit = 3.0;
// The cover's colour, and how much of the screen must show it.
constexpr unsigned long kCoverColour = 0x304050;
constexpr double kCoveredShare = 0.99;

enum class Hiding { Unmapped, Minimised, Covered, MarkedHidden, MarkedIconic, NotViewable };

struct HidingCase {
    const char* name;
    Hiding hiding;
    Desktop desktop;
};

const HidingCase kCases[] = {
    // A bare server: another client unmaps the window.
    {"UnmappedOnBareServer", Hiding::Unmapped, Desktop::Bare},
    // openbox minimises it (it unmaps it), or another full-screen window
    // covers it.
    {"MinimisedUnderOpenbox", Hiding::Minimised, Desktop::Openbox},
    {"CoveredUnderOpenbox", Hiding::Covered, Desktop::Openbox},
    // A window manager that keeps a minimised window mapped (mutter) marks
    // it so; each mark alone says hidden.
    {"MarkedHiddenWhileMapped", Hiding::MarkedHidden, Desktop::Bare},
    {"MarkedIconicWhileMapped", Hiding::MarkedIconic, Desktop::Bare},
    // A tiling window manager's workspace that is not shown: the window's
    // parent is unmapped, the window gets no event of its own.
    {"NotViewableInUnmappedParent", Hiding::NotViewable, Desktop::Bare},
};

void PrintTo(const HidingCase& c, std::ostream* out) { *out << c.name; }

class HiddenWindow : public FrameCountingTest, public ::testing::WithParamInterface<HidingCase> {
protected:
    // Starts the program and prepares what the hiding needs; true once
    // frames are coming.
    bool startCounting() {
        if (!FrameCountingTest::startCounting(GetParam().desktop)) return false;
        if (GetParam().hiding == Hiding::NotViewable) {
            parent_ = client_.reparentIntoNewParent(window_);
            if (parent_ == 0) return false;
        }
        return framesAfter(frames(), kFramesLimit).has_value();
    }

    bool hide() {
        switch (GetParam().hiding) {
            case Hiding::Unmapped: return client_.unmapWindow(window_);
            case Hiding::Minimised: return client_.iconifyWindow(window_);
            case Hiding::Covered: return (cover_ = client_.openFullScreenCover(kCoverColour)) != 0;
            case Hiding::MarkedHidden: return client_.setHiddenMarks(window_, true, false);
            case Hiding::MarkedIconic: return client_.setHiddenMarks(window_, false, true);
            case Hiding::NotViewable: return client_.unmapWindow(parent_);
        }
        return false;
    }

    bool show() {
        switch (GetParam().hiding) {
            case Hiding::Unmapped: return client_.mapWindow(window_);
            case Hiding::Minimised: return client_.activateWindow(window_);
            case Hiding::Covered: return client_.destroyWindow(cover_);
            case Hiding::MarkedHidden:
            case Hiding::MarkedIconic: return client_.setHiddenMarks(window_, false, false);
            case Hiding::NotViewable: return client_.mapWindow(parent_);
        }
        return false;
    }

    // That the window is hidden the way the case means, as the server has
    // it; the empty string when it is, what is wrong otherwise.
    std::string hiddenAsMeant() {
        auto w = client_.window(window_);
        if (!w) return "the window is gone";
        switch (GetParam().hiding) {
            case Hiding::Unmapped:
            case Hiding::Minimised:
            case Hiding::NotViewable: return w->viewable ? "the window is still viewable" : "";
            case Hiding::Covered: return coveredShare() >= kCoveredShare ? "" : "the cover does not fill the screen";
            case Hiding::MarkedHidden:
            case Hiding::MarkedIconic: return w->viewable ? "" : "the marked window is not viewable";
        }
        return "unknown case";
    }

    double coveredShare() {
        const Image screen = client_.captureScreen();
        if (screen.empty()) return 0.0;
        const int cover = countPixels(screen, {0, 0, screen.width, screen.height}, [](const Rgb& p) {
            return p.r == 0x30 && p.g == 0x40 && p.b == 0x50;
        });
        return static_cast<double>(cover) / (static_cast<double>(screen.width) * screen.height);
    }

    unsigned long cover_ = 0;
    unsigned long parent_ = 0;
};

TEST_P(HiddenWindow, PresentsNoFrameAndUsesAlmostNoCpuUntilShown) {
    ASSERT_TRUE(startCounting()) << "no frames from the program";
    ASSERT_TRUE(hide());
    ASSERT_TRUE(framesStop(kStopLimit)) << "frames went on for " << kStopLimit << " s after the window was hidden; "
                                        << lastFrames();
    EXPECT_EQ(hiddenAsMeant(), "");

    const Stretch hidden = measureStretch(kHiddenLookSeconds);
    note("hidden_cpu_share", hidden.cpuSeconds / kHiddenLookSeconds);
    EXPECT_EQ(hidden.frames, 0) << "frames presented while the window was hidden";
    EXPECT_LE(hidden.cpuSeconds, kMostHiddenCpuShare * kHiddenLookSeconds)
        << "CPU seconds used over " << kHiddenLookSeconds << " s while the window was hidden";

    const long framesShown = frames();
    ASSERT_TRUE(show());
    const auto resumed = framesAfter(framesShown, kResumeLimit);
    ASSERT_TRUE(resumed.has_value()) << "no frame within " << kResumeLimit << " s of the window being shown";
    note("first_frame_after_shown_s", *resumed);
    EXPECT_TRUE(framesKeepChanging("shown_again", kFramesLimit)) << "the picture stands still once shown";
}

TEST_P(HiddenWindow, ExitFadeRunningWhenHiddenEndsOnTimeWithStatusZero) {
    ASSERT_TRUE(startCounting()) << "no frames from the program";
    waitUntilSinceWindow(kFadeInEnd);  // ESC then stores a non-zero second
    ASSERT_TRUE(tapKeysym(kKeyEscape));
    const Clock::time_point pressed = Clock::now();
    ASSERT_TRUE(hide());
    auto status = demo_.waitExit(kExitMax + 1.0);
    ASSERT_TRUE(status.has_value()) << "still running " << kExitMax + 1.0 << " s after ESC, hidden";
    const double took = std::chrono::duration<double>(demo_.exitTime() - pressed).count();
    note("exit_after_esc_hidden_s", took);
    EXPECT_EQ(exitCodeOf(*status), 0);
    EXPECT_GE(took, kExitMin);
    EXPECT_LE(took, kExitMax);
}

INSTANTIATE_TEST_SUITE_P(Hiding, HiddenWindow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HidingCase>& info) { return info.param.name; });

using MinimisedWindowClose = FrameCountingTest;

// The window manager's close reaches a minimised program, which draws no
// frame: GLUT takes WM_DELETE_WINDOW between frames.
TEST_F(MinimisedWindowClose, CloseRequestEndsTheProgramWithStatusZero) {
    ASSERT_TRUE(startCounting(Desktop::Openbox)) << "no frames from the program";
    ASSERT_TRUE(client_.iconifyWindow(window_));
    XWindowWatch watch;
    ASSERT_TRUE(watch.watch(server_.displayName(), window_));
    ASSERT_TRUE(framesStop(kStopLimit)) << "frames went on after the window was minimised; " << lastFrames();
    ASSERT_TRUE(watch.hasState("_NET_WM_STATE_HIDDEN")) << "openbox did not minimise the window";
    const Clock::time_point asked = Clock::now();
    ASSERT_TRUE(watch.requestClose());
    auto status = demo_.waitExit(kCloseLimit);
    ASSERT_TRUE(status.has_value()) << "still running " << kCloseLimit << " s after the close of the minimised window";
    note("exit_after_close_minimised_s", std::chrono::duration<double>(demo_.exitTime() - asked).count());
    EXPECT_EQ(exitCodeOf(*status), 0);
}

// Two presses of f while the window is mapped but marked hidden (so the
// keys still reach it): no frame is drawn to count GLUT's passes by, so the
// entry, which waits for the pass of the size asked just before it, goes
// out after its wait without frames. The window is full screen again while
// still hidden, and frames come back once it is shown.
class HiddenKeys : public FrameCountingTest {};

TEST_F(HiddenKeys, TwoPressesOfFEndFullScreenOnceShown) {
    constexpr double kModeLimit = 10.0;
    constexpr double kFocusLimit = 10.0;
    ASSERT_TRUE(startCounting(Desktop::Bare)) << "no frames from the program";
    ASSERT_TRUE(waitForWindowMode(client_, window_, Desktop::Bare, true, kModeLimit)) << describeWindow(client_, window_);
    ASSERT_TRUE(client_.setHiddenMarks(window_, true, false));
    ASSERT_TRUE(framesStop(kStopLimit)) << "frames went on after the window was marked hidden; " << lastFrames();
    const long framesHidden = frames();
    ASSERT_TRUE(client_.watch(window_));
    client_.takeEvents(window_, keysymOf('f'));
    ASSERT_TRUE(client_.tapWhenFocused(window_, keysymOf('f'), kFocusLimit)) << client_.describeFocus();
    ASSERT_TRUE(client_.tapWhenFocused(window_, keysymOf('f'), kFocusLimit)) << client_.describeFocus();
    // The window takes the windowed size, then full screen again: two
    // configures, the second while still hidden.
    int configures = 0;
    const auto deadline = Clock::now() + std::chrono::duration<double>(kModeLimit);
    while (Clock::now() < deadline &&
           !(configures >= 2 && inWindowMode(client_, window_, Desktop::Bare, true))) {
        configures += client_.takeEvents(window_, keysymOf('f')).configures;
        pause(kPollSeconds);
    }
    EXPECT_GE(configures, 2) << "the window did not leave full screen and come back";
    EXPECT_TRUE(inWindowMode(client_, window_, Desktop::Bare, true))
        << "not full screen again while hidden: " << describeWindow(client_, window_);
    ASSERT_TRUE(client_.setHiddenMarks(window_, false, false));
    EXPECT_TRUE(framesAfter(framesHidden, kResumeLimit).has_value()) << "no frame once shown again";
}

}  // namespace
}  // namespace e2e
