// The fixture of the tests in a Wayland session: a headless sway with
// XWayland of its own, the real program on the XWayland display, its window
// found in that display's list, and pictures taken by the compositor. A
// failing test leaves its pictures as PPM files in the build folder.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "demo_process.h"
#include "pixel_checks.h"
#include "wayland_session.h"
#include "x_client.h"
#include "x_window_watch.h"

namespace e2e {

class WaylandDemoTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the session and the program; fails the test and returns false
    // when the program's window does not become viewable in time.
    bool launch();

    double sinceWindow() const;
    void waitUntilSinceWindow(double seconds) const;
    static void pause(double seconds);

    // The output as the compositor shows it, kept under label.
    Image shot(const std::string& label);
    // Pictures until `wanted` holds for one or timeoutSeconds pass.
    std::pair<Image, bool> shotWithin(const std::string& label, double timeoutSeconds,
                                      const std::function<bool(const Image&)>& wanted);
    // Polls until the window's full-screen state and size are as given.
    bool waitForFullScreen(bool fullScreen, double timeoutSeconds);
    std::string windowText();

    // Sends the keys through the compositor and waits for the exit; the
    // seconds from the call's start and from its end to the exit, and the
    // wait status.
    struct TimedExit {
        double fromCall = 0, fromReturn = 0;
        int status = 0;
    };
    std::optional<TimedExit> timeExitAfter(const std::function<bool()>& action, double timeoutSeconds);

    void note(const std::string& key, double value);

    std::string runDir_;
    WaylandSession session_;
    XClient client_;
    XWindowWatch watch_;
    DemoProcess demo_;
    unsigned long window_ = 0;

private:
    void dumpShots() const;

    Clock::time_point windowSeen_{};
    std::vector<std::pair<std::string, Image>> shots_;
};

}  // namespace e2e
