// The real program on every desktop of the table, judged by what the X
// server shows: it starts full screen on the monitor and keeps drawing; f
// gives what the desktop gives a 512 x 512 request and f again full screen;
// quick presses of f end in the state their count names, also when the
// window manager answers late; ESC fades out and exits with status 0; and a
// storm of keys still ends with ESC.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "demo_fixture.h"
#include "window_mode.h"

namespace e2e {
namespace {

// A window manager that composites with the software renderer may take a
// while for a state, far longer on a loaded machine.
constexpr double kModeTimeout = 10.0;
constexpr double kFrameTimeout = 3.0;
// Once in a state the window is watched this long: it must stay in it.
constexpr double kStaySeconds = 1.5;
// Quick presses as a double press sends them.
constexpr int kQuickGapMs = 30;
// A quick press waits at most this long for the window to hold the focus
// again (metacity reframes the window as it leaves or enters full screen).
constexpr double kFocusBackTimeout = 2.0;
// Once the window manager has answered the program's requests, the window
// counts as left alone when it has gone this long without an event, within
// the timeout.
constexpr double kQuietSeconds = 1.0;
constexpr double kQuietTimeout = 8.0;
constexpr double kSettlePollSeconds = 0.05;
// ESC is sent a whole second plus this fraction after the start by the
// test's clock: the program's clock, started a little later, reads a
// little less, and the exit comes within kExitMin and kExitMax.
constexpr double kEscapeFraction = 0.4;
constexpr double kExitTimeout = 8.0;
// The storm: every command but ESC and the arrow keys, as fast as the
// connection takes them; the window then settles within the bound.
constexpr int kStormKeys = 600;
constexpr unsigned kStormSeed = 25;
constexpr double kStormSettleTimeout = 30.0;
const std::string kCommandKeys = " -=_+(){}[],.?/cCfFlLpPrRsStTuUvVwW1234567890<>nNoO";
const unsigned long* const kArrowKeys[] = {&kKeyLeft, &kKeyRight, &kKeyUp, &kKeyDown};

class DesktopMatrix : public DemoOnDesktop {
protected:
    // A failure shows what the window went through: the configures, states
    // and requests the watch saw, with their times and the test's marks.
    // E2E_WINDOW_HISTORY=1 shows it for passing tests too.
    void TearDown() override {
        if (HasFailure() || std::getenv("E2E_WINDOW_HISTORY"))
            std::printf("the window's history:\n%s", watch_.history().c_str());
        DemoOnDesktop::TearDown();
    }

    // Full screen at start, the program's first second over.
    void launchFullScreen() {
        ASSERT_TRUE(launchOnDesktop());
        ASSERT_TRUE(waitForFullScreen(true, kModeTimeout)) << "did not start full screen: " << windowText();
    }

    // The window stays in the mode for kStaySeconds: each look at it finds
    // it so, and so does every shape the window passed through meanwhile,
    // however briefly (a window manager that answers late may take the
    // window out of the mode and back within a few milliseconds).
    bool staysInMode(bool fullScreen) {
        watch_.mark(fullScreen ? "to stay full screen" : "to stay windowed");
        size_t seen = 0;
        watch_.shapesSince(seen);
        const auto until = Clock::now() + std::chrono::duration<double>(kStaySeconds);
        while (Clock::now() < until) {
            if (!inWindowMode(client_, window_, desktop_, fullScreen)) return false;
            for (const WindowHistory::Shape& shape : watch_.shapesSince(seen)) {
                if (!shapeInWindowMode(shape, client_, desktop_, fullScreen)) return false;
            }
            pause(0.05);
        }
        return true;
    }

    // The window is left alone, within the timeout: the window manager has
    // answered every state request the program sent it (on a desktop that
    // keeps the state, at least one since `requestsBefore`: each round of
    // presses asks for the other mode first), and the window has then gone
    // kQuietSeconds without an event. A window manager that is slow to
    // answer leaves the window as it was for a while; a wait for quiet
    // alone took that for the end.
    bool settles(int requestsBefore) {
        watch_.mark("to settle");
        const bool keepsState = traitsOf(desktop_).keepsWindowState;
        const auto deadline = Clock::now() + std::chrono::duration<double>(kQuietTimeout);
        while (Clock::now() < deadline) {
            const WindowHistory::Settling now = watch_.settling();
            const bool asked = !keepsState || now.stateRequests > requestsBefore;
            if (asked && now.unansweredRequests == 0 && now.quietSeconds >= kQuietSeconds) return true;
            pause(kSettlePollSeconds);
        }
        return false;
    }

    int stateRequestsSoFar() { return watch_.settling().stateRequests; }

    // f, marked in the window's history.
    bool tapF() {
        watch_.mark("f sent");
        return tap('f');
    }

    // Presses f the given number of times, gapMs apart, each once the
    // window holds the focus as the window manager leaves it: a press in
    // the moment a window manager has the window unmapped to reframe it
    // goes to the root window, as a user's would. The presses the window
    // received, as the test's connection counts them.
    int pressF(int presses, int gapMs) {
        client_.takeEvents(window_, keysymOf('f'));
        for (int i = 0; i < presses; ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
            watch_.mark("f to be sent once the window has the focus");
            EXPECT_TRUE(client_.tapWhenFocused(window_, keysymOf('f'), kFocusBackTimeout))
                << "press " << i + 1 << " of " << presses << ": the window did not hold the focus within "
                << kFocusBackTimeout << " s; the window is " << windowText();
        }
        pause(0.1);
        return client_.takeEvents(window_, keysymOf('f')).keyPresses;
    }

    // One random key of the storm; the keysym sent.
    unsigned long sendStormKey(std::mt19937& random) {
        std::uniform_int_distribution<size_t> key(0, kCommandKeys.size() + std::size(kArrowKeys) - 1);
        const size_t k = key(random);
        const unsigned long keysym =
            k < kCommandKeys.size() ? keysymOf(kCommandKeys[k]) : *kArrowKeys[k - kCommandKeys.size()];
        client_.queueTap(keysym);
        client_.flush();
        return keysym;
    }
};

TEST_P(DesktopMatrix, StartsFullScreenOnTheMonitorAndKeepsDrawing) {
    ASSERT_TRUE(launchOnDesktop());
    EXPECT_TRUE(waitForFullScreen(true, kModeTimeout)) << "not full screen: " << windowText();
    auto w = client_.window(window_);
    ASSERT_TRUE(w.has_value());
    note("window_x", w->x);
    note("window_y", w->y);
    EXPECT_LE(std::abs(w->x), kMaxCornerOffset) << windowText();
    EXPECT_LE(std::abs(w->y), kMaxCornerOffset) << windowText();
    waitUntilSinceWindow(kFadeInEnd);
    EXPECT_TRUE(framesKeepChanging("full_screen", kFrameTimeout)) << "no new frames in the full-screen window";
    EXPECT_TRUE(demo_.alive());
}

TEST_P(DesktopMatrix, FGivesTheDesktopsWindowAndFAgainFullScreen) {
    launchFullScreen();
    if (HasFatalFailure()) return;
    waitUntilSinceWindow(kFadeInEnd);
    int requestsBefore = stateRequestsSoFar();
    ASSERT_TRUE(tapF());
    EXPECT_TRUE(waitForFullScreen(false, kModeTimeout)) << "f did not give the desktop's window: " << windowText();
    std::printf("window after f: %s\n", windowText().c_str());
    EXPECT_TRUE(settles(requestsBefore)) << "the window is not left alone: " << windowText();
    EXPECT_TRUE(staysInMode(false)) << "the window left the windowed state: " << windowText();
    EXPECT_TRUE(framesKeepChanging("windowed", kFrameTimeout)) << "no frames in the window";

    requestsBefore = stateRequestsSoFar();
    ASSERT_TRUE(tapF());
    EXPECT_TRUE(waitForFullScreen(true, kModeTimeout)) << "the second f did not return to full screen: "
                                                       << windowText();
    EXPECT_TRUE(settles(requestsBefore)) << "the full-screen window is not left alone";
    EXPECT_TRUE(staysInMode(true)) << "the window left full screen: " << windowText();
    EXPECT_TRUE(framesKeepChanging("full_again", kFrameTimeout));
}

TEST_P(DesktopMatrix, EscapeFadesOutAndExitsWithStatusZero) {
    ASSERT_TRUE(launchOnDesktop());
    // The program's clock started after ours and before its window was seen:
    // send the key at a whole second plus kEscapeFraction by our clock, past
    // the fade-in and past the program's first second by its clock.
    const double at = std::ceil(std::max(kFadeInEnd, windowDelay() + kEscapeIgnoredUntil) - kEscapeFraction) +
                      kEscapeFraction;
    note("escape_at_since_start_s", at);
    pause(at - sinceStart());
    shot("before_escape");  // kept for the failure dump
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitTimeout << " s after ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
    EXPECT_GE(exit->first, kExitMin) << "exited without the fade-out";
    EXPECT_LE(exit->first, kExitMax) << "the fade-out took too long";
}

TEST_P(DesktopMatrix, KeyStormEndsAsItsFPressesNameAndEscapeStillQuits) {
    launchFullScreen();
    if (HasFatalFailure()) return;
    waitUntilSinceWindow(kEscapeIgnoredUntil);
    ASSERT_TRUE(client_.watch(window_));
    ASSERT_TRUE(client_.giveFocus(window_));
    client_.takeEvents(window_, keysymOf('f'));
    std::mt19937 random(kStormSeed);
    int sentF = 0;
    for (int i = 0; i < kStormKeys; ++i) {
        const unsigned long keysym = sendStormKey(random);
        if (keysym == keysymOf('f') || keysym == keysymOf('F')) ++sentF;
    }
    pause(0.1);
    note("f_presses_sent", sentF);
    // Keys that came while the desktop moved the focus elsewhere went
    // there: the window follows the presses it received.
    const int receivedF = client_.takeEvents(window_, keysymOf('f')).keyPresses;
    note("f_presses_received", receivedF);
    const bool full = fullScreenAfter(receivedF);
    EXPECT_TRUE(waitForFullScreen(full, kStormSettleTimeout))
        << receivedF << " presses of f should end " << (full ? "full screen" : "windowed") << "; the window is "
        << windowText();
    auto exit = escapeAndTimeExit(kExitTimeout);
    ASSERT_TRUE(exit.has_value()) << "ESC after the storm did not end the program; the window is " << windowText();
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopMatrix, ::testing::ValuesIn(allDesktops()), desktopName);

// Quick presses of f, 30 ms apart, to the window that has the focus (a
// press waits for the focus the window manager gives back): two
// from full screen end full screen, three more windowed, and the window
// stays so; the next f still toggles.
class DesktopQuickPresses : public DesktopMatrix {
protected:
    // One round of quick presses; total counts every press the window
    // received, from the start, which the state follows.
    void pressQuicklyAndExpectTheirState(int presses, int& total) {
        ASSERT_TRUE(client_.giveFocus(window_));
        const int requestsBefore = stateRequestsSoFar();
        if (beforePresses) beforePresses();
        const int received = pressF(presses, kQuickGapMs);
        total += received;
        const bool full = fullScreenAfter(total);
        EXPECT_EQ(received, presses) << "the window did not receive every press";
        EXPECT_TRUE(waitForFullScreen(full, kModeTimeout))
            << total << " presses in all should end " << (full ? "full screen" : "windowed") << "; the window is "
            << windowText();
        EXPECT_TRUE(settles(requestsBefore)) << "not left alone after " << presses << " presses: " << windowText();
        EXPECT_TRUE(staysInMode(full)) << "left the state after " << presses << " presses: " << windowText();
    }

    void pressTwoThenThreeAndOnce() {
        launchFullScreen();
        if (HasFatalFailure()) return;
        waitUntilSinceWindow(kEscapeIgnoredUntil);
        ASSERT_TRUE(client_.watch(window_));
        int total = 0;
        for (const int presses : {2, 3}) {
            pressQuicklyAndExpectTheirState(presses, total);
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(tapF());
        EXPECT_TRUE(waitForFullScreen(!fullScreenAfter(total), kModeTimeout)) << "the next f did not toggle: "
                                                                              << windowText();
    }

    // Runs just before each round's presses.
    std::function<void()> beforePresses;
};

TEST_P(DesktopQuickPresses, EndInTheStateTheirCountNames) { pressTwoThenThreeAndOnce(); }

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopQuickPresses, ::testing::ValuesIn(allDesktops()), desktopName);

// The same presses with the window manager stopped from just before them
// until kAnswersHeldSeconds later, longer than the quiet second, as a busy
// machine leaves a compositing window manager without the CPU: kwin took
// up to a second to answer. Until it answers, the window stays as it was,
// and the end is judged only once every request has its answer. On the X11
// window managers that keep the state, whose requests the test sees.
constexpr double kAnswersHeldSeconds = 1.5;

class DesktopLateAnswers : public DesktopQuickPresses {
protected:
    void TearDown() override {
        if (resumer_.joinable()) resumer_.join();
        DesktopQuickPresses::TearDown();
    }

    // Stops the window manager and starts the thread that lets it go on.
    void holdAnswers() {
        if (resumer_.joinable()) resumer_.join();
        watch_.mark("window manager stopped");
        ASSERT_TRUE(windowManager_.pause()) << "cannot stop the window manager";
        resumer_ = std::thread([this] {
            pause(kAnswersHeldSeconds);
            watch_.mark("window manager goes on");
            windowManager_.resume();
        });
    }

    std::thread resumer_;
};

TEST_P(DesktopLateAnswers, QuickPressesEndInTheStateTheirCountNames) {
    beforePresses = [this] { holdAnswers(); };
    pressTwoThenThreeAndOnce();
}

bool stoppableAndKeepsState(const DesktopTraits& t) { return !t.wayland && !t.command.empty() && t.keepsWindowState; }

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopLateAnswers, ::testing::ValuesIn(desktopsWhere(stoppableAndKeepsState)),
                         desktopName);

}  // namespace
}  // namespace e2e
