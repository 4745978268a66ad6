// While its window is minimised nobody sees the program: it must then use
// almost no processor time, judged from /proc over a few seconds. On every
// desktop that minimises a window.
#include "demo_fixture.h"
#include "process_watch.h"

namespace e2e {
namespace {

constexpr double kIconifyTimeout = 10.0;
// Time for the last frames before the iconify to drain.
constexpr double kSettleSeconds = 1.0;
constexpr double kMeasureSeconds = 4.0;
// A share of one core, well under the tenth that a hidden window may
// cost at the very most.
constexpr double kMaxCoreShare = 0.05;

class DesktopHidden : public DemoOnDesktop {
protected:
    // Minimised as the window manager says it (WM_STATE): mutter keeps a
    // minimised window mapped for its compositor, the others unmap it.
    bool waitIconic() {
        const auto deadline = Clock::now() + std::chrono::duration<double>(kIconifyTimeout);
        while (Clock::now() < deadline) {
            if (watch_.iconic()) return true;
            pause(0.05);
        }
        return false;
    }
};

TEST_P(DesktopHidden, MinimisedUsesAlmostNoCpu) {
    ASSERT_TRUE(launchOnDesktop());
    waitUntilSinceWindow(kFadeInEnd);
    ASSERT_TRUE(watch_.requestIconify());
    ASSERT_TRUE(waitIconic()) << "the window manager did not minimise the window";
    auto w = client_.window(window_);
    note("viewable_while_minimised", w && w->viewable);
    pause(kSettleSeconds);
    const auto before = cpuSeconds(demo_.pid());
    const Clock::time_point from = Clock::now();
    pause(kMeasureSeconds);
    const auto after = cpuSeconds(demo_.pid());
    const double wall = std::chrono::duration<double>(Clock::now() - from).count();
    ASSERT_TRUE(before >= 0 && after >= 0) << "the program's /proc entry is gone";
    const double share = (after - before) / wall;
    note("cpu_share_while_minimised", share);
    EXPECT_LT(share, kMaxCoreShare) << "the minimised program used " << share * 100 << " % of a core";
    EXPECT_TRUE(watch_.iconic()) << "the window did not stay minimised";
}

bool minimises(const DesktopTraits& traits) { return traits.minimises; }

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopHidden,
                         ::testing::ValuesIn(desktopsWhere(minimises)), desktopName);

}  // namespace
}  // namespace e2e
