// The fixture of every end-to-end test: a session of its own (an Xvfb,
// bare or with a window manager, or a Wayland compositor with XWayland),
// a run folder with the images, the real program started in it, the
// program's window found in the X server's list, and screenshots kept so
// that a failing test leaves them behind as PPM files in the test's build
// folder. The desktops are the table of desktop.h; DemoOnDesktop takes one
// as the test's parameter.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "demo_process.h"
#include "desktop.h"
#include "pixel_checks.h"
#include "wayland_session.h"
#include "window_manager.h"
#include "x_client.h"
#include "x_window_watch.h"
#include "xvfb_server.h"

namespace e2e {

// The screen of the tests' X servers and of the Wayland outputs they set
// (the cage kiosk's output is its own 1280 x 720).
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// The program's window after f takes it out of full screen.
constexpr int kWindowedSide = 512;
// Seconds of the program's clock. ESC in its first second ends nothing
// (the stored whole second is 0, which means not exiting); the fade-in is
// over at two seconds. sinceWindow() reads no more than the program's
// clock, so waiting until sinceWindow() reaches one of them is enough.
constexpr double kEscapeIgnoredUntil = 1.0;
constexpr double kFadeInEnd = 2.0;
// freeglut without a window manager may leave the full-screen window a
// pixel off the screen's corner; its size must still be the screen's.
constexpr int kMaxCornerOffset = 2;
// ESC stores the whole second it came in, and the program ends in the first
// frame past 2.7 s after that second: 1.7 to 2.7 s after the key, however
// fast the machine. The bounds are in seconds after the key. The lower one
// is the program's own, less 0.1 s for a key that meets a frame drawn just
// before a whole second, so that a fade that runs fast still fails. Only the
// upper one allows for a loaded machine's scheduler: the key's delivery, a
// late frame and the exit itself, which took up to 3.4 s more with the
// machine loaded to eight times its cores; a fade at a third of its speed
// (7.1 s and more) still fails it. Waits for an exit that only tell a hang
// from an end allow kExitMax and more.
constexpr double kExitMin = 1.6;
constexpr double kSchedulerSlack = 4.0;
constexpr double kExitMax = 2.7 + kSchedulerSlack;
extern const char* const kWindowTitle;

class DemoTest : public ::testing::Test {
protected:
    using FolderSetup = std::function<bool(const std::string& runDir)>;

    // How a test starts the program.
    struct Launch {
        // Changes the run folder after the good images are copied into it.
        FolderSetup setup;
        // Run the program from a folder that holds none of its images.
        bool emptyFolder = false;
        // The command to start; the built program when empty.
        std::string program;
        // The session the program runs in; the window manager or the
        // compositor is up and takes windows before the program starts.
        Desktop desktop = Desktop::Bare;
        // Give the display as "-display NAME" in front of the arguments and
        // leave DISPLAY unset, so that only the passed-on argument finds it.
        bool displayByArgument = false;
        // Further arguments for the program.
        std::vector<std::string> arguments;
        // NAME=VALUE settings added to the program's environment (a
        // library preloaded into it, say).
        std::vector<std::string> environment;
        // The server's screen; Xvfb's default of the tests when empty. Not
        // for a Wayland desktop, whose compositor sets its output.
        std::string screen;
        // Runs once the test's client is connected, before any window
        // manager or the program starts (RandR monitors, for one).
        std::function<bool(const std::string& display)> onServer;
        // Runs once the server (and the window manager) is up, just before
        // the program starts; false fails the launch.
        std::function<bool()> beforeProgram;
    };

    void TearDown() override;

    // Starts the server and the program; setup may change the run folder
    // (the good images are already in it). Fails the test and returns false
    // when the program's window does not become viewable in time.
    bool launch(const FolderSetup& setup = {});
    bool launch(const Launch& how);
    // A launch on the desktop with nothing else changed.
    static Launch launchOn(Desktop desktop) {
        Launch how;
        how.desktop = desktop;
        return how;
    }

    // Seconds since the program was started; its own clock reads no more.
    double sinceStart() const;
    // Seconds since its window was first seen; its clock reads at least this.
    double sinceWindow() const;
    // Sleeps until sinceWindow() reaches the given time (no-op if past).
    void waitUntilSinceWindow(double seconds) const;
    static void pause(double seconds);

    // Captures the program's window (the screen cut to its current
    // geometry) and keeps it under label for a failure dump.
    Image shot(const std::string& label);
    // Captures every tenth of a second until `wanted` holds for a capture
    // or timeoutSeconds have passed; returns the last capture and whether it
    // was wanted. For the effect of a key, which a loaded machine may draw a
    // few frames late.
    std::pair<Image, bool> shotWithin(const std::string& label, double timeoutSeconds,
                                      const std::function<bool(const Image&)>& wanted);
    // Seconds by which the window was seen after the start: the program's
    // clock reads between sinceWindow() and sinceWindow() plus this.
    double windowDelay() const;
    // "W x H" of the program's window as the server has it, for messages.
    std::string windowSizeText();
    // Polls the window list until the program's window has this size.
    bool waitForWindowSize(int width, int height, double timeoutSeconds);
    // Polls until the window is full screen or windowed, as the session's
    // desktop shows it (window_mode.h); "W x H, state" for messages.
    bool waitForFullScreen(bool fullScreen, double timeoutSeconds);
    std::string windowText();
    // Takes captures until two in a row differ by enough pixels.
    bool framesKeepChanging(const std::string& label, double timeoutSeconds);

    bool tap(char c);
    bool tapKeysym(unsigned long keysym);

    // Sends ESC and measures how long the program takes to exit; returns
    // the seconds and the wait status, or nothing if it is still running
    // after timeoutSeconds.
    std::optional<std::pair<double, int>> escapeAndTimeExit(double timeoutSeconds);
    // Sends ESC and expects the program to exit with status 0 within
    // timeoutSeconds.
    void expectEscapeEndsWithStatusZero(double timeoutSeconds);
    // Runs the action (a compositor's tool, a key) and waits for the exit;
    // the seconds from the call's start and from its end to the exit, and
    // the wait status.
    struct TimedExit {
        double fromCall = 0, fromReturn = 0;
        int status = 0;
    };
    std::optional<TimedExit> timeExitAfter(const std::function<bool()>& action, double timeoutSeconds);

    // Records a measured figure in the test's XML output and on stdout.
    void note(const std::string& key, double value);
    // A key as a user's keyboard gives it: to the server's own focus, which
    // the test never sets, once that focus is in the window; the failure
    // says where the focus was.
    ::testing::AssertionResult pressWhenFocused(unsigned long window, unsigned long keysym, double timeoutSeconds);

    // Starts the desktop's window manager on the running server, as a
    // session that starts it after the program does; the test then judges
    // the window as that desktop shows it. False, with the test failed, if
    // it did not get ready to take windows.
    bool startWindowManagerNow(Desktop desktop);

    // The X display the program is on: the Xvfb's, or the compositor's
    // XWayland.
    const std::string& xDisplay() const { return xDisplay_; }

    std::string runDir_;
    Desktop desktop_ = Desktop::Bare;
    XvfbServer server_;
    WindowManager windowManager_;
    WaylandSession session_;
    XClient client_;
    // A second connection, watching the program's window once it is seen.
    XWindowWatch watch_;
    DemoProcess demo_;
    unsigned long window_ = 0;

private:
    // The window manager's or compositor's files, beside the run folder,
    // which holds only what the program finds and writes.
    std::string sessionDir() const;
    bool startSession(const Launch& how);
    bool startWindowManager();
    bool findWindow();
    void endSession();
    Image keepShot(const std::string& label, const Image& image);
    // A failed test's folder (failure_dump.h), written while the program
    // and the session still run; the screenshots alone of a passing test
    // when E2E_KEEP_SHOTS=1.
    static std::string failureDir();
    void dumpFailure();
    void keepShotsOfPassingRun() const;
    std::string failureState();
    void shotAtFailure();

    std::string xDisplay_;
    // The command that started the program; empty until it is started.
    std::string program_;
    Clock::time_point windowSeen_{};
    std::vector<std::pair<std::string, Image>> shots_;
};

// The fixture of tests that run on several desktops: the parameter is the
// desktop, printed in words.
class DemoOnDesktop : public DemoTest, public ::testing::WithParamInterface<Desktop> {
protected:
    bool launchOnDesktop();
};

// Tests that judge the picture at the tests' screen size run on the bare
// server and under openbox; the desktop matrix runs on all of them.
#define PYRELUX_ON_EACH_DESKTOP(suite) \
    INSTANTIATE_TEST_SUITE_P(Desktop, suite, ::testing::Values(Desktop::Bare, Desktop::Openbox), desktopName)

// The exit code of a wait status, or -1 when the process did not exit
// normally (killed by a signal).
int exitCodeOf(int waitStatus);

// The running test's "Suite.Name", with '/' made '_': the name of the files
// and folders that tests running at once must not share.
std::string testName();

}  // namespace e2e
