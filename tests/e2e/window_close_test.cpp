// Closing the window as a user does, from the window manager or the
// compositor rather than with ESC: GLUT is asked by WM_DELETE_WINDOW, and
// the program must end promptly with status 0, leaving nothing behind.
#include <sys/wait.h>

#include "demo_fixture.h"
#include "wayland_fixture.h"
#include "x_window_watch.h"

namespace e2e {
namespace {

// A frame or two on an idle machine, and the scheduler's slack of a loaded one.
constexpr double kCloseLimit = 2.0 + kSchedulerSlack;
// Closed after the fade-in, while the scene runs at full speed.
constexpr double kCloseAfter = 2.5;
constexpr double kToolTimeout = 10.0;

using WindowCloseUnderOpenbox = DemoTest;

TEST_F(WindowCloseUnderOpenbox, CloseRequestEndsTheProgramWithStatusZero) {
    Launch how;
    how.windowManager = true;
    ASSERT_TRUE(launch(how));
    waitUntilSinceWindow(kCloseAfter);
    XWindowWatch watch;
    ASSERT_TRUE(watch.watch(server_.displayName(), window_));
    const Clock::time_point asked = Clock::now();
    ASSERT_TRUE(watch.requestClose());
    auto status = demo_.waitExit(kCloseLimit);
    ASSERT_TRUE(status.has_value()) << "still running " << kCloseLimit << " s after the window manager's close";
    note("exit_after_close_s", std::chrono::duration<double>(demo_.exitTime() - asked).count());
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_EQ(exitCodeOf(*status), 0);
    EXPECT_FALSE(client_.window(window_).has_value()) << "the window is still there";
}

using WindowCloseUnderXWayland = WaylandDemoTest;

// The compositor's close (sway's kill, bound to Mod+Shift+q) sends
// WM_DELETE_WINDOW to an X client that takes it.
TEST_F(WindowCloseUnderXWayland, CompositorCloseEndsTheProgramWithStatusZero) {
    ASSERT_TRUE(launch());
    waitUntilSinceWindow(kCloseAfter);
    auto exit = timeExitAfter([&] { return session_.runSucceeds({"swaymsg", "kill"}, kToolTimeout); }, kCloseLimit);
    ASSERT_TRUE(exit.has_value()) << "still running " << kCloseLimit << " s after the compositor's close";
    EXPECT_TRUE(WIFEXITED(exit->status)) << "ended by signal "
                                         << (WIFSIGNALED(exit->status) ? WTERMSIG(exit->status) : 0);
    EXPECT_EQ(exitCodeOf(exit->status), 0);
    EXPECT_LE(exit->fromCall, kCloseLimit);
}

}  // namespace
}  // namespace e2e
