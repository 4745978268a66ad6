// The program as a screensaver, on a window the test makes as xscreensaver
// makes its own: drawn there and nowhere else, with no window of its own,
// following the window's size, paced by --delay, asleep while the window
// cannot be seen, and ended by a signal or the window's destruction with
// status 0; a bad option or window ends it with status 1 and a message.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "child_command.h"
#include "cpu_load.h"
#include "demo_fixture.h"
#include "pixel_checks.h"
#include "process_cpu_time.h"
#include "process_watch.h"

namespace e2e {
namespace {

constexpr double kDrawnTimeout = 20.0;
constexpr double kPollSeconds = 0.05;
// A signal or the window's end is answered at once; a busy machine
// schedules the program late.
constexpr double kEndMax = 2.0;
constexpr double kFatalTimeout = 20.0;
constexpr int kFatalStatus = 1;
// Enough of the particle glow, which needs the smoke image, to be sure.
constexpr int kMinGlowPixels = 200;
constexpr int kMinTitlePixels = 30;
// A share of one core: an idle program is charged next to nothing.
constexpr double kMostHiddenCpuShare = 0.05;
constexpr int kTitleLevel = 60;  // the title fades; a slow start sees it dimmer

class Saver : public DemoTest {
protected:
    void SetUp() override {
        DemoTest::SetUp();
        ASSERT_TRUE(server_.start());
        ASSERT_TRUE(client_.connect(server_.displayName(), 10.0));
        runDir_ = testOutputDir() + "/runs/" + testName();
        ASSERT_TRUE(prepareRunDir(runDir_));
    }

    bool startSaver(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                    const std::string& program = demoBinaryPath()) {
        return demo_.start(runDir_, server_.displayName(), program, arguments, DemoProcess::DisplayBy::Variable,
                           environment);
    }

    static std::string hex(unsigned long id) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", id);
        return text;
    }

    // Orange glow pixels in the window's own picture.
    int glowIn(unsigned long window) {
        const Image shot = client_.captureWindow(window);
        if (shot.empty()) return 0;
        return countPixels(shot, {0, 0, shot.width, shot.height}, isOrange);
    }

    bool waitForGlow(unsigned long window) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(kDrawnTimeout);
        while (Clock::now() < deadline) {
            if (glowIn(window) >= kMinGlowPixels) return true;
            pause(kPollSeconds);
        }
        return false;
    }

    bool programHasOwnWindow() {
        for (const WindowInfo& w : client_.topLevelWindows())
            if (w.name == kWindowTitle) return true;
        return false;
    }

    std::optional<double> signalAndTimeExit(int signal) {
        const auto sent = Clock::now();
        ::kill(demo_.pid(), signal);
        const auto status = demo_.waitExit(kFatalTimeout);
        if (!status.has_value()) return std::nullopt;
        lastStatus_ = exitCodeOf(*status);
        return std::chrono::duration<double>(demo_.exitTime() - sent).count();
    }

    std::string stderrText() { return readFile(runDir_ + "/stderr.txt"); }

    int lastStatus_ = -1;
};

// xscreensaver's way: --root, and the window named in XSCREENSAVER_WINDOW.
TEST_F(Saver, RootDrawsOnTheWindowXscreensaverNamesAndEndsOnSigterm) {
    const unsigned long host = client_.openPlainWindow(0, 0, 640, 480);
    ASSERT_NE(host, 0u);
    ASSERT_TRUE(startSaver({"--root"}, {"XSCREENSAVER_WINDOW=" + hex(host)}));
    ASSERT_TRUE(waitForGlow(host)) << "no glow in the window; stderr: " << stderrText();
    // The title's glyphs, from the font image, in the window's top-left part.
    const Image shot = client_.captureWindow(host);
    EXPECT_GE(countSolid(shot, {0, 0, shot.width / 2, shot.height / 2}, isGreyAtLeast(kTitleLevel)), kMinTitlePixels)
        << "no title in the window";
    EXPECT_FALSE(programHasOwnWindow()) << "the program opened a window of its own";
    const auto seconds = signalAndTimeExit(SIGTERM);
    ASSERT_TRUE(seconds.has_value()) << "SIGTERM did not end the program";
    note("exit_after_sigterm_s", *seconds);
    EXPECT_LE(*seconds, kEndMax);
    EXPECT_EQ(lastStatus_, 0);
}

// The preview's way: --window-id into a small window. Nothing outside it
// changes; a new size is followed; the window's end ends the program.
TEST_F(Saver, WindowIdDrawsInsideOnlyFollowsAResizeAndEndsWithTheWindow) {
    const unsigned long host = client_.openPlainWindow(100, 100, 320, 240);
    ASSERT_NE(host, 0u);
    // The pointer is the user's: no warp moves it.
    client_.movePointer(150, 150);
    const std::string pointerBefore = client_.describePointer();
    const Image before = client_.captureScreen();
    ASSERT_TRUE(startSaver({"-window-id", std::to_string(host)}));
    ASSERT_TRUE(waitForGlow(host)) << "no glow in the window; stderr: " << stderrText();
    EXPECT_EQ(client_.describePointer(), pointerBefore) << "the program moved the pointer";
    const Image after = client_.captureScreen();
    const Image top = crop(after, 0, 0, after.width, 100);
    EXPECT_EQ(countDifferent(crop(before, 0, 0, before.width, 100), top, 0), 0) << "drawn above the window";
    EXPECT_EQ(countDifferent(crop(before, 0, 340, before.width, before.height - 340),
                             crop(after, 0, 340, after.width, after.height - 340), 0),
              0)
        << "drawn below the window";
    EXPECT_FALSE(programHasOwnWindow());

    ASSERT_TRUE(client_.resizeWindow(host, 480, 360));
    bool followed = false;
    const auto deadline = Clock::now() + std::chrono::duration<double>(kDrawnTimeout);
    while (!followed && Clock::now() < deadline) {
        const Image shot = client_.captureWindow(host);
        const DenseArea glow = findDenseArea(shot, {0, 0, shot.width, shot.height}, isOrange, 8);
        followed = glow.blocks > 0 && std::abs(glow.cx - 240) < 40 && std::abs(glow.cy - 180) < 40;
        if (!followed) pause(kPollSeconds);
    }
    EXPECT_TRUE(followed) << "the glow is not at the centre of the resized window";

    const auto destroyed = Clock::now();
    ASSERT_TRUE(client_.destroyWindow(host));
    const auto status = demo_.waitExit(kFatalTimeout);
    ASSERT_TRUE(status.has_value()) << "the program outlived its window";
    EXPECT_LE(std::chrono::duration<double>(demo_.exitTime() - destroyed).count(), kEndMax);
    EXPECT_EQ(exitCodeOf(*status), 0);
}

// Each of the signals a screensaver is ended by, with the machine busy.
class SaverSignal : public Saver, public ::testing::WithParamInterface<int> {};

TEST_P(SaverSignal, EndsAtOnceWithStatusZeroOnABusyMachine) {
    const unsigned long host = client_.openPlainWindow(0, 0, 320, 240);
    ASSERT_NE(host, 0u);
    CpuLoad load;
    ASSERT_TRUE(load.pinHere());
    ASSERT_TRUE(startSaver({"--window-id", hex(host)}));
    ASSERT_TRUE(load.start(4, 60.0));
    ASSERT_TRUE(waitForGlow(host)) << "no glow in the window; stderr: " << stderrText();
    const auto seconds = signalAndTimeExit(GetParam());
    load.stop();
    ASSERT_TRUE(seconds.has_value()) << "the signal did not end the program";
    note("exit_after_signal_s", *seconds);
    EXPECT_LE(*seconds, kEndMax);
    EXPECT_EQ(lastStatus_, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, SaverSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Term" : info.param == SIGINT ? "Int" : "Hup");
                         });

// Frames paced by --delay: a tenth of a second between frame starts gives
// at most ten a second, where no pause gives many more.
TEST_F(Saver, DelayPacesTheFramesAndAnUnmappedWindowGetsNone) {
    const unsigned long host = client_.openPlainWindow(0, 0, 320, 240);
    ASSERT_NE(host, 0u);
    const std::string counts = runDir_ + ".swaps";
    const std::string command = writeCountingCommand(testName(), counts);
    ASSERT_TRUE(startSaver({"--window-id", hex(host), "--delay", "100000"}, {}, command));
    ASSERT_TRUE(waitForGlow(host)) << "no glow in the window; stderr: " << stderrText();
    const long from = presentedFrames(counts);
    pause(2.0);
    const long paced = presentedFrames(counts) - from;
    note("frames_in_2_s_at_100_ms", paced);
    EXPECT_LE(paced, 21) << "more frames than a pause of 100 ms allows";
    EXPECT_GE(paced, 3) << "frames stopped";

    ASSERT_TRUE(client_.unmapWindow(host));
    pause(0.5);
    const long hiddenFrom = presentedFrames(counts);
    const double cpuFrom = cpuSeconds(demo_.pid());
    pause(2.0);
    EXPECT_EQ(presentedFrames(counts) - hiddenFrom, 0) << "frames drawn into an unmapped window";
    const double cpuShare = (cpuSeconds(demo_.pid()) - cpuFrom) / 2.0;
    note("cpu_share_while_unmapped", cpuShare);
    EXPECT_LT(cpuShare, kMostHiddenCpuShare) << "the program kept a core busy for an unmapped window";
    ASSERT_TRUE(client_.mapWindow(host));
    const auto deadline = Clock::now() + std::chrono::duration<double>(kDrawnTimeout);
    while (presentedFrames(counts) == hiddenFrom && Clock::now() < deadline) pause(kPollSeconds);
    EXPECT_GT(presentedFrames(counts), hiddenFrom) << "no frames once the window was mapped again";
}

struct BadStart {
    const char* name;
    std::vector<std::string> arguments;
    const char* said;  // in the message on stderr
};

class SaverBadStart : public Saver, public ::testing::WithParamInterface<BadStart> {};

TEST_P(SaverBadStart, EndsWithStatusOneAndSaysWhy) {
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& a : arguments) {
        if (a == "PIXMAP") a = hex(client_.makePixmap());
    }
    ASSERT_TRUE(startSaver(arguments));
    const auto status = demo_.waitExit(kFatalTimeout);
    ASSERT_TRUE(status.has_value()) << "the program went on";
    EXPECT_EQ(exitCodeOf(*status), kFatalStatus);
    EXPECT_NE(stderrText().find(GetParam().said), std::string::npos) << stderrText();
    EXPECT_FALSE(programHasOwnWindow());
}

const BadStart kBadStarts[] = {
    {"DelayNotANumber", {"--root", "--delay", "x"}, "--delay"},
    {"DelayBelowZero", {"--root", "--delay", "-1"}, "--delay"},
    {"DelayAboveASecond", {"--root", "--delay", "1000001"}, "--delay"},
    {"DelayWithoutValue", {"--root", "--delay"}, "--delay"},
    {"WindowIdWithoutNumber", {"--window-id"}, "--window-id"},
    {"WindowIdNotANumber", {"--window-id", "abc"}, "--window-id"},
    {"WindowIdOfNoWindow", {"--window-id", "0x7ffffff0"}, "no such window"},
    {"WindowIdOfAPixmap", {"--window-id", "PIXMAP"}, "no such window"},
};

INSTANTIATE_TEST_SUITE_P(Starts, SaverBadStart, ::testing::ValuesIn(kBadStarts),
                         [](const ::testing::TestParamInfo<BadStart>& info) { return std::string(info.param.name); });

// A display without GLX cannot take the scene.
TEST(SaverWithoutGlx, EndsWithStatusOneAndSaysSo) {
    XvfbServer server;
    ASSERT_TRUE(server.start(XvfbServer::kDefaultScreen, {"-extension", "GLX"}));
    const std::string dir = testOutputDir() + "/runs/SaverWithoutGlx";
    ASSERT_TRUE(prepareRunDir(dir));
    DemoProcess demo;
    ASSERT_TRUE(demo.start(dir, server.displayName(), demoBinaryPath(), {"--root"}));
    const auto status = demo.waitExit(kFatalTimeout);
    ASSERT_TRUE(status.has_value()) << "the program went on";
    EXPECT_EQ(exitCodeOf(*status), kFatalStatus);
    const std::string errors = readFile(dir + "/stderr.txt");
    EXPECT_NE(errors.find("no GLX"), std::string::npos) << errors;
}

}  // namespace
}  // namespace e2e
