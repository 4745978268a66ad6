// The installed program under the real xscreensaver, run as an unprivileged
// user (xscreensaver launches nothing as root) with a scratch home whose
// settings list the program, from a working folder without the images:
// activated, the scene shows on xscreensaver's window; deactivated, the
// program ends at once with status 0.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "child_command.h"
#include "demo_process.h"
#include "installed_trees.h"
#include "pixel_checks.h"
#include "x_client.h"
#include "xvfb_server.h"

namespace e2e {
namespace {

constexpr double kReadyTimeout = 20.0;
constexpr double kSceneTimeout = 30.0;
constexpr double kCommandTimeout = 20.0;
// A screensaver ends at its signal; a busy machine schedules it late.
constexpr double kEndMax = 2.0;
constexpr double kEndWait = 10.0;
constexpr double kPollSeconds = 0.1;
constexpr const char* kUser = "nobody";
constexpr int kMinGlowPixels = 500;
constexpr int kMinTitlePixels = 30;
// The title fades from full white over its ten seconds. The program's
// clock steps a frame at a time to 1.5 s and stands there: the particles
// have come out, the scene has faded in, the title shows at six tenths.
constexpr int kClockStepMs = 20;
constexpr int kHeldClockMs = 1500;
constexpr int kTitleLevel = 60;

namespace fs = std::filesystem;

class UnderXscreensaver : public ::testing::TestWithParam<InstallKind> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start());
        ASSERT_TRUE(client_.connect(server_.displayName(), 10.0));
        home_ = scratchFolder(".home");
        work_ = scratchFolder(".work");
        for (const std::string& d : {home_, work_}) {
            fs::create_directories(d);
            ::chmod(d.c_str(), 0777);
        }
        log_ = home_ + "/xscreensaver.log";
    }

    void TearDown() override {
        if (daemon_ > 0) terminateAndReap(daemon_, 5.0);
        client_.disconnect();
        server_.stop();
    }

    // The settings xscreensaver-settings would write for this one program,
    // run through a script that passes xscreensaver's SIGTERM on to it and
    // keeps the status it ends with: xscreensaver reaps its child itself.
    // The program's clock comes to stand where the title shows bright and
    // the scene has faded in, however slowly a busy machine starts it.
    void writeSettings(const std::string& launcher) {
        const std::string clock = home_ + "/clock";
        std::ofstream(clock) << "step " << kClockStepMs << " until " << kHeldClockMs << "\n";
        ::chmod(clock.c_str(), 0644);
        const std::string script = home_ + "/run-pyrelux.sh";
        std::ofstream run(script);
        run << "#!/bin/sh\n"
            << "export LD_PRELOAD='" << PYRELUX_HELD_CLOCK << "' PYRELUX_CLOCK_CONTROL='" << clock << "'\n"
            << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"\n"
            << "'" << launcher << "' --root &\n"
            << "child=$!\n"
            << "trap 'date +%s.%N > \"$HOME/signalled\"; kill -TERM \"$child\"' TERM\n"
            << "wait \"$child\"\n"
            << "wait \"$child\"\n"
            << "status=$?\n"
            << "date +%s.%N > \"$HOME/ended\"\n"
            << "echo $status > \"$HOME/status\"\n";
        run.close();
        ::chmod(script.c_str(), 0755);
        status_ = home_ + "/status";
        const std::string path = home_ + "/.xscreensaver";
        std::ofstream out(path);
        out << "mode: one\nselected: 0\ntimeout: 0:30:00\nlock: False\nsplash: False\nfade: False\nunfade: False\n"
            << "programs: \"Pyrelux\" " << script << " \\n\n";
        out.close();
        ::chmod(path.c_str(), 0666);
    }

    Command asUser(std::vector<std::string> argv) {
        Command c;
        c.argv = {"runuser", "-u", kUser, "--", "env", "HOME=" + home_, "DISPLAY=" + server_.displayName()};
        c.argv.insert(c.argv.end(), argv.begin(), argv.end());
        c.folder = work_;
        return c;
    }

    bool startDaemon() {
        Command c = asUser({"xscreensaver", "-no-splash", "-verbose"});
        c.outputFile = log_;
        daemon_ = startCommand(c);
        if (daemon_ <= 0) return false;
        // Ready once it answers its own command.
        const auto deadline = Clock::now() + std::chrono::duration<double>(kReadyTimeout);
        while (Clock::now() < deadline) {
            if (commandSucceeds(asUser({"xscreensaver-command", "-time"}), kCommandTimeout)) return true;
            std::this_thread::sleep_for(std::chrono::duration<double>(kPollSeconds));
        }
        return false;
    }

    // The running process whose program is the installed one.
    pid_t programPid(const Install& install) {
        const std::string wanted = canonical(install.program());
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::error_code error;
            const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
            if (!error && exe == wanted) return static_cast<pid_t>(std::stol(name));
        }
        return -1;
    }

    bool sceneShown() {
        const Image screen = client_.captureScreen();
        if (screen.empty()) return false;
        glow_ = countPixels(screen, {0, 0, screen.width, screen.height}, isOrange);
        title_ = countSolid(screen, {0, 0, screen.width / 2, screen.height / 2}, isGreyAtLeast(kTitleLevel));
        return glow_ >= kMinGlowPixels && title_ >= kMinTitlePixels;
    }

    std::string logText() { return readFile(log_); }

    XvfbServer server_;
    XClient client_;
    std::string home_, work_, log_, status_;
    pid_t daemon_ = -1;
    int glow_ = 0, title_ = 0;
};

TEST_P(UnderXscreensaver, ActivatedItShowsTheSceneAndDeactivatedItEndsWithStatusZero) {
    const Install install = installOf(GetParam());
    writeSettings(install.launcher());
    ASSERT_TRUE(startDaemon()) << "xscreensaver did not start: " << logText();
    ASSERT_TRUE(commandSucceeds(asUser({"xscreensaver-command", "-activate"}), kCommandTimeout));

    const auto deadline = Clock::now() + std::chrono::duration<double>(kSceneTimeout);
    bool shown = false;
    while (!shown && Clock::now() < deadline) {
        shown = sceneShown();
        if (!shown) std::this_thread::sleep_for(std::chrono::duration<double>(kPollSeconds));
    }
    ASSERT_TRUE(shown) << "no scene on xscreensaver's window: " << glow_ << " glow pixels, " << title_
                       << " of the title; xscreensaver's log: " << logText();
    const pid_t program = programPid(install);
    ASSERT_GT(program, 0) << "the installed program does not run";

    // From xscreensaver's answer: the command's own start (runuser opens a
    // session) is slow on a busy machine, and is not the program's.
    ASSERT_TRUE(commandSucceeds(asUser({"xscreensaver-command", "-deactivate"}), kCommandTimeout));
    const auto sent = Clock::now();
    while (::kill(program, 0) == 0 && Clock::now() - sent < std::chrono::duration<double>(kEndWait)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(::kill(program, 0), 0) << "the program outlived the deactivation by " << kEndWait << " s";
    const auto statusDeadline = Clock::now() + std::chrono::duration<double>(kEndWait);
    while (readFile(status_).empty() && Clock::now() < statusDeadline)
        std::this_thread::sleep_for(std::chrono::duration<double>(kPollSeconds));
    EXPECT_EQ(readFile(status_), "0\n") << "the program's exit status (143: killed by SIGTERM); xscreensaver's log: "
                                         << logText();
    // The program's own part: from xscreensaver's signal to its end.
    // xscreensaver itself takes a few seconds more to send it on a busy
    // machine, which is not the program's.
    const double signalled = std::atof(readFile(home_ + "/signalled").c_str());
    const double ended = std::atof(readFile(home_ + "/ended").c_str());
    ASSERT_GT(signalled, 0.0) << "xscreensaver sent no SIGTERM";
    RecordProperty("end_after_sigterm_s", std::to_string(ended - signalled));
    EXPECT_LE(ended - signalled, kEndMax) << "the program took " << ended - signalled << " s to end after SIGTERM";
}

INSTANTIATE_TEST_SUITE_P(EachInstall, UnderXscreensaver, ::testing::ValuesIn(installedKinds()),
                         [](const ::testing::TestParamInfo<InstallKind>& info) { return kindName(info.param); });

}  // namespace
}  // namespace e2e
