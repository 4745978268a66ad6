// Closing the window as a user does, with the window manager's or the
// compositor's own close rather than with ESC: GLUT is asked by
// WM_DELETE_WINDOW, and the program must end promptly with status 0,
// leaving no window behind. On every desktop that has a close.
#include <X11/keysym.h>
#include <sys/wait.h>

#include "demo_fixture.h"

namespace e2e {
namespace {

// A frame or two on an idle machine (tens of milliseconds), and the
// scheduler's slack of a loaded one.
constexpr double kCloseLimit = 2.0 + kSchedulerSlack;
constexpr double kToolTimeout = 10.0;
// The key the tests' twmrc binds to twm's f.delete.
constexpr unsigned long kTwmDeleteKey = XK_F9;

class DesktopClose : public DemoOnDesktop {
protected:
    bool closeAsTheUserDoes() {
        switch (traitsOf(desktop_).close) {
            case CloseBy::NetCloseWindow:
                return watch_.requestClose();
            case CloseBy::TwmDeleteKey:
                return tapKeysym(kTwmDeleteKey);
            case CloseBy::SwayKill:
                return session_.runSucceeds({"swaymsg", "kill"}, kToolTimeout);
            case CloseBy::None:
                break;
        }
        return false;
    }
};

TEST_P(DesktopClose, EndsTheRunPromptlyWithStatusZero) {
    ASSERT_TRUE(launchOnDesktop());
    // Closed after the fade-in, while the scene runs at full speed.
    waitUntilSinceWindow(kFadeInEnd);
    auto exit = timeExitAfter([&] { return closeAsTheUserDoes(); }, kCloseLimit);
    ASSERT_TRUE(exit.has_value()) << "still running " << kCloseLimit << " s after the desktop's close";
    EXPECT_TRUE(WIFEXITED(exit->status)) << "ended by signal "
                                         << (WIFSIGNALED(exit->status) ? WTERMSIG(exit->status) : 0);
    EXPECT_EQ(exitCodeOf(exit->status), 0);
    EXPECT_LE(exit->fromCall, kCloseLimit);
    EXPECT_FALSE(client_.window(window_).has_value()) << "the window is still there";
}

bool hasClose(const DesktopTraits& traits) { return traits.close != CloseBy::None; }

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopClose, ::testing::ValuesIn(desktopsWhere(hasClose)), desktopName);

}  // namespace
}  // namespace e2e
