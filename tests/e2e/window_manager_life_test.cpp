// The program through a window manager's whole life: one that starts after
// the program, one that crashes under it, none at all with a start-up
// position, and twm's second program of a session. Every key goes by XTest
// to whichever window holds the server's focus, and the pointer is never
// moved, as for a user who only types.
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>

#include "demo_fixture.h"
#include "window_mode.h"

namespace e2e {
namespace {

// A loaded machine answers late; each wait ends once the state holds.
constexpr double kModeTimeout = 10.0;
constexpr double kManagedTimeout = 20.0;
constexpr double kFirstWindowTimeout = 20.0;
constexpr double kCheckGoneTimeout = 5.0;
constexpr double kFocusTimeout = 10.0;
constexpr double kPollSeconds = 0.02;
// The session starts the program in the background, then the window
// manager this long after it.
constexpr double kLateStart = 3.0;

// A program on the server: its process, its window and when that was
// first seen (its clock reads at least the seconds since then).
struct Subject {
    DemoProcess* process;
    unsigned long window;
    Clock::time_point seen;
};

class WindowManagerLife : public DemoTest {
protected:
    ::testing::AssertionResult press(unsigned long window, unsigned long keysym) {
        return pressWhenFocused(window, keysym, kFocusTimeout);
    }

    // Full screen covers exactly the screen from its corner (with the
    // full-screen state where the desktop keeps one); windowed is the
    // desktop's window.
    bool inMode(unsigned long window, Desktop judgedAs, bool fullScreen) {
        if (!inWindowMode(client_, window, judgedAs, fullScreen)) return false;
        if (!fullScreen) return true;
        auto w = client_.window(window);
        return w && w->x == 0 && w->y == 0;
    }

    bool waitForMode(unsigned long window, Desktop judgedAs, bool fullScreen, double timeoutSeconds) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        while (!inMode(window, judgedAs, fullScreen)) {
            if (Clock::now() >= deadline) return false;
            pause(kPollSeconds);
        }
        return true;
    }

    std::string seen(unsigned long window) {
        return describeWindow(client_, window) + "; focus: " + client_.describeFocus() + "; " +
               client_.describePointer();
    }

    Subject fixtureProgram() { return {&demo_, window_, windowSeenAt()}; }
    Clock::time_point windowSeenAt() const {
        return Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(sinceWindow()));
    }

    // From the mode the window is in, f leaves it, f again comes back and
    // ESC ends the program with status 0 in its own time.
    void expectKeysWork(const Subject& s, Desktop judgedAs, bool startsFull) {
        ASSERT_TRUE(waitForMode(s.window, judgedAs, startsFull, kModeTimeout))
            << "not " << modeWords(startsFull) << " before the first f: " << seen(s.window);
        ASSERT_TRUE(press(s.window, keysymOf('f')));
        ASSERT_TRUE(waitForMode(s.window, judgedAs, !startsFull, kModeTimeout))
            << "f did not give " << modeWords(!startsFull) << ": " << seen(s.window);
        ASSERT_TRUE(press(s.window, keysymOf('f')));
        ASSERT_TRUE(waitForMode(s.window, judgedAs, startsFull, kModeTimeout))
            << "the second f did not give " << modeWords(startsFull) << " again: " << seen(s.window);
        pause(kEscapeIgnoredUntil - std::chrono::duration<double>(Clock::now() - s.seen).count());
        const std::string before = seen(s.window);
        ASSERT_TRUE(press(s.window, kKeyEscape));
        const Clock::time_point sent = Clock::now();
        const auto status = s.process->waitExit(kExitMax);
        ASSERT_TRUE(status.has_value()) << "ESC did not end the program within " << kExitMax
                                        << " s; when it was sent: " << before;
        const double seconds = std::chrono::duration<double>(s.process->exitTime() - sent).count();
        note("exit_after_esc_s", seconds);
        EXPECT_GE(seconds, kExitMin) << "the program ended sooner than its fade allows";
        EXPECT_EQ(exitCodeOf(*status), 0);
    }

    static const char* modeWords(bool fullScreen) { return fullScreen ? "full screen" : "the window"; }
};

// A window manager that starts after the program, as a session that starts
// the program in the background and then execs the window manager. The
// program covered the bare server's screen itself; a window manager that
// took it as a normal window would frame it (openbox at 1024x768+2+21,
// icewm +6+25, xfwm4 +6+30, metacity 1024x731 under its title bar), and
// under xfwm4 and metacity no f would bring true full screen back. The
// program must notice that a window manager has come, have it keep the
// mode the program is in, take the keyboard from the window manager's own
// window, and toggle through it.
class LateWindowManager : public WindowManagerLife, public ::testing::WithParamInterface<Desktop> {};

TEST_P(LateWindowManager, TakesTheWindowFullScreenAndKeysWork) {
    const Desktop late = GetParam();
    ASSERT_TRUE(launch(launchOn(Desktop::Bare)));
    // Full screen as freeglut gives it on a bare server, a pixel off the
    // corner or not: the program counts itself full screen from here on.
    ASSERT_TRUE(waitForWindowMode(client_, window_, Desktop::Bare, true, kModeTimeout))
        << "not full screen on the bare server: " << seen(window_);
    pause(kLateStart - sinceStart());
    ASSERT_TRUE(startWindowManagerNow(late));
    const auto deadline = Clock::now() + std::chrono::duration<double>(kManagedTimeout);
    while (!client_.managed(window_) && Clock::now() < deadline) pause(kPollSeconds);
    ASSERT_TRUE(client_.managed(window_)) << traitsOf(late).words << " did not take the window";
    ASSERT_TRUE(waitForMode(window_, late, true, kModeTimeout))
        << "not full screen through " << traitsOf(late).words << ": " << seen(window_);
    expectKeysWork(fixtureProgram(), late, true);
}

INSTANTIATE_TEST_SUITE_P(Desktops, LateWindowManager,
                         ::testing::Values(Desktop::Openbox, Desktop::IceWM, Desktop::Xfwm4, Desktop::Metacity),
                         desktopName);

// icewm killed with SIGKILL under the program, full screen or windowed.
// Nothing else takes the keyboard focus after it: the server's focus is
// None, so no key would reach the program, and a full-screen window that
// covers the screen could not even be ended with ESC. The program must see
// the window manager go, keep its mode and take the focus back itself, as
// on a server that never had a window manager.
class CrashedWindowManager : public WindowManagerLife, public ::testing::WithParamInterface<bool> {};

std::string modeName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Windowed" : "FullScreen"; }

TEST_P(CrashedWindowManager, WindowKeepsItsModeAndTakesKeys) {
    const bool windowed = GetParam();
    ASSERT_TRUE(launch(launchOn(Desktop::IceWM)));
    ASSERT_TRUE(waitForMode(window_, Desktop::IceWM, true, kModeTimeout))
        << "not full screen under icewm: " << seen(window_);
    if (windowed) {
        ASSERT_TRUE(press(window_, keysymOf('f')));
        ASSERT_TRUE(waitForMode(window_, Desktop::IceWM, false, kModeTimeout))
            << "f did not give the window under icewm: " << seen(window_);
    }
    const unsigned long check = client_.windowManagerCheck();
    ASSERT_NE(check, 0u) << "icewm named no check window";
    windowManager_.killWithoutTidying();
    // The server frees a killed client's windows once it sees its
    // connection closed, a moment after the process ended.
    const auto deadline = Clock::now() + std::chrono::duration<double>(kCheckGoneTimeout);
    while (client_.windowExists(check) && Clock::now() < deadline) pause(kPollSeconds);
    ASSERT_FALSE(client_.windowExists(check)) << "the check window outlived icewm";
    // Judged as on a server without a window manager, which it now is.
    expectKeysWork(fixtureProgram(), Desktop::Bare, !windowed);
}

INSTANTIATE_TEST_SUITE_P(Modes, CrashedWindowManager, ::testing::Bool(), modeName);

// A bare server and a start-up position. GLUT's own full screen there
// keeps the position's offset with its sign flipped (+600+400 puts it at
// -600-400, and each later full screen flips it again); from +2000+100 it
// would sit at -2000-100, nothing of it on the screen, and ESC, meeting no
// window under the pointer, would go nowhere. Full screen must be the
// screen from its corner whatever position the window was given, and the
// keys must reach the program there and in its window.
class BareStartPosition : public WindowManagerLife, public ::testing::WithParamInterface<const char*> {};

std::string positionName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = "At";
    for (const char* c = info.param; *c; ++c) name += (*c == '+') ? '_' : *c;
    return name;
}

TEST_P(BareStartPosition, FullScreenCoversTheScreenAndKeysWork) {
    Launch how = launchOn(Desktop::Bare);
    how.arguments = {"-geometry", GetParam()};
    ASSERT_TRUE(launch(how));
    expectKeysWork(fixtureProgram(), Desktop::Bare, true);
}

INSTANTIATE_TEST_SUITE_P(Positions, BareStartPosition, ::testing::Values("+600+400", "+2000+100"), positionName);

// twm's second program of a session, the mouse never touched. The first
// program of the session is right; twm places the second one elsewhere
// (+82+82). A warp of the pointer to its home made relative to where twm
// first put the window leaves the hidden pointer outside the 512 x 512
// window once f leaves full screen (at +0+0) and, the focus following the
// pointer, the next key is lost: the second f would leave the window at
// 512 x 512. The warp must land in the window as it is shown.
class TwmSession : public WindowManagerLife {
protected:
    bool runFirstProgram() {
        const std::string dir = runDir_ + ".first";
        if (!prepareRunDir(dir) || !first_.start(dir, xDisplay())) return false;
        const auto deadline = Clock::now() + std::chrono::duration<double>(kFirstWindowTimeout);
        while (Clock::now() < deadline && first_.alive()) {
            for (const WindowInfo& w : client_.topLevelWindows()) {
                if (!w.viewable || w.name != kWindowTitle) continue;
                expectKeysWork({&first_, w.id, Clock::now()}, Desktop::Twm, true);
                return !HasFailure();
            }
            pause(kPollSeconds);
        }
        return false;
    }

    DemoProcess first_;
};

TEST_F(TwmSession, SecondProgramTakesItsKeys) {
    Launch how = launchOn(Desktop::Twm);
    how.beforeProgram = [this] { return runFirstProgram(); };
    ASSERT_TRUE(launch(how)) << "the session's first program did not open, answer its keys and end";
    expectKeysWork(fixtureProgram(), Desktop::Twm, true);
}

}  // namespace
}  // namespace e2e
