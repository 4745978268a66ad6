// Launch, timing, capture and clean-up shared by all end-to-end tests.
#include "demo_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>

#include "failure_dump.h"
#include "process_report.h"
#include "session_diagnosis.h"
#include "window_mode.h"

namespace e2e {
namespace fs = std::filesystem;

const char* const kWindowTitle = "Pyrelux";

namespace {

constexpr double kConnectTimeout = 10.0;
constexpr double kWindowTimeout = 20.0;
// A window manager's or compositor's start can take long on a machine
// loaded by the whole suite.
constexpr double kWindowManagerTimeout = 60.0;
constexpr double kSessionTimeout = 60.0;
constexpr double kPollSeconds = 0.05;
constexpr double kFramePollSeconds = 0.15;
constexpr double kShotPollSeconds = 0.1;
// framesKeepChanging() takes 50 differing pixels as a new frame; 49 still count as the same
// picture.
constexpr int kChangedPixelsForNewFrame = 50;
constexpr int kChannelNoise = 8;
constexpr size_t kMaxKeptShots = 40;
constexpr int kLogTailLines = 15;

// " name (pid)" for each, from /proc, for messages.
std::string processNames(const std::vector<pid_t>& pids) {
    std::string names;
    for (pid_t pid : pids) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        // For a process that has gone the file does not open and the name stays empty, so the
        // entry shows just the number in brackets.
        std::getline(comm, name);
        names += " " + name + " (" + std::to_string(pid) + ")";
    }
    return names;
}

// "0x2a00002 "Pyrelux", 1024 x 768+0+0, viewable", for the failure dump.
std::string windowLine(const WindowInfo& w) {
    // The longest 64-bit id takes 2 + 16 characters and the closing zero, 19 in all, so it is not
    // cut.
    char id[24];
    std::snprintf(id, sizeof id, "0x%lx", w.id);
    return std::string(id) + " \"" + w.name + "\", " + std::to_string(w.width) + " x " + std::to_string(w.height) +
           "+" + std::to_string(w.x) + "+" + std::to_string(w.y) + (w.viewable ? ", viewable" : ", not viewable");
}

}  // namespace

bool DemoOnDesktop::launchOnDesktop() {
    Launch how;
    how.desktop = GetParam();
    return launch(how);
}

std::string testName() {
    // This is null outside a running test, so testName() may be called only from a test, its SetUp
    // or its TearDown.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // A parameterised test's full name holds slashes, which would make nested folders:
    // "Desktop/Suite.Name/x" becomes "Desktop_Suite.Name_x".
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return name;
}

// A status of exit(3) gives 3; a process ended by SIGKILL gives -1, which no exit code can equal,
// as those run from 0 to 255.
int exitCodeOf(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

bool DemoTest::launch(const FolderSetup& setup) {
    Launch how;
    how.setup = setup;
    return launch(how);
}

// The steps build on each other: the folder is filled, then changed by setup, then the session
// sets xDisplay_, which the program needs to start, and only then is there a window to find. The
// EXPECT checks on the folder mark the test failed but do not stop the launch; the later steps
// return false at the first failure.
bool DemoTest::launch(const Launch& how) {
    runDir_ = testOutputDir() + "/runs/" + testName();
    if (how.emptyFolder) {
        EXPECT_TRUE(prepareEmptyDir(runDir_)) << "cannot prepare " << runDir_;
    } else {
        EXPECT_TRUE(prepareRunDir(runDir_)) << "cannot prepare " << runDir_ << " from " << generatedImageDir();
    }
    if (how.setup) {
        EXPECT_TRUE(how.setup(runDir_)) << "cannot set up the images in " << runDir_;
    }
    if (!startSession(how)) return false;
    if (how.beforeProgram && !how.beforeProgram()) {
        ADD_FAILURE() << "the preparation before the program's start failed";
        return false;
    }
    const std::string program = how.program.empty() ? demoBinaryPath() : how.program;
    std::vector<std::string> arguments = how.arguments;
    // The pair goes in front, so arguments {"a", "b"} become -display, the display's name, a, b.
    if (how.displayByArgument) arguments.insert(arguments.begin(), {"-display", xDisplay_});
    const auto displayBy =
        how.displayByArgument ? DemoProcess::DisplayBy::ArgumentsOnly : DemoProcess::DisplayBy::Variable;
    // Set before the start is tried, so that failureState() can name the command even when it does
    // not start.
    program_ = program;
    if (!demo_.start(runDir_, xDisplay_, program, arguments, displayBy, how.environment)) {
        ADD_FAILURE() << "cannot start " << program;
        return false;
    }
    return findWindow();
}

std::string DemoTest::sessionDir() const { return runDir_ + ".session"; }

bool DemoTest::startSession(const Launch& how) {
    // Set before anything here can fail, because shot(), endSession() and the failure dump choose
    // between the Wayland and the Xvfb way by it.
    desktop_ = how.desktop;
    if (!prepareEmptyDir(sessionDir())) {
        ADD_FAILURE() << "cannot prepare " << sessionDir();
        return false;
    }
    const DesktopTraits& traits = traitsOf(desktop_);
    if (traits.wayland) {
        const std::string log = sessionDir() + "/compositor.log";
        if (!session_.start(desktop_, log, kSessionTimeout)) {
            ADD_FAILURE() << traits.words << " did not let the test in within " << kSessionTimeout << " s; it "
                          << (session_.alive() ? "still runs" : "exited")
                          << sessionFailureReason(traits, log, searchPathOfTest());
            return false;
        }
        xDisplay_ = session_.xDisplay();
    } else {
        if (!(how.screen.empty() ? server_.start() : server_.start(how.screen))) {
            ADD_FAILURE() << "Xvfb did not start";
            return false;
        }
        xDisplay_ = server_.displayName();
    }
    // The test's own client connects before onServer runs and before any window manager starts on
    // an Xvfb, so a server that cannot be reached is reported as such and not as a window
    // manager's failure.
    if (!client_.connect(xDisplay_, kConnectTimeout)) {
        ADD_FAILURE() << "cannot connect to " << xDisplay_;
        return false;
    }
    if (how.onServer && !how.onServer(xDisplay_)) {
        ADD_FAILURE() << "cannot prepare the server " << xDisplay_;
        return false;
    }
    // A Wayland compositor manages the windows itself, and a desktop with an empty command has no
    // window manager; both are ready here. The others succeed only if startWindowManager() does.
    return traits.wayland || traits.command.empty() || startWindowManager();
}

// Polls the top-level windows until one is viewable and bears exactly the expected title. The loop
// also ends as soon as the program exits, so a crash at the start does not cost the whole time
// limit; the message then says "exited" and mentions the program's output files.
bool DemoTest::findWindow() {
    auto deadline = Clock::now() + std::chrono::duration<double>(kWindowTimeout);
    while (Clock::now() < deadline && demo_.alive()) {
        for (const WindowInfo& w : client_.topLevelWindows()) {
            if (w.viewable && w.name == kWindowTitle) {
                window_ = w.id;
                // Taken after the server has listed the window, so the window may have been
                // viewable a little earlier. sinceWindow() therefore errs on the low side, which
                // is what waits on the program's clock rely on.
                windowSeen_ = Clock::now();
                note("window_seen_s", sinceStart());
                if (!watch_.watch(xDisplay_, window_)) {
                    ADD_FAILURE() << "second connection to " << xDisplay_ << " failed";
                    return false;
                }
                return true;
            }
        }
        pause(kPollSeconds);
    }
    ADD_FAILURE() << "no viewable window titled \"" << kWindowTitle << "\" on " << traitsOf(desktop_).words
                  << " within " << kWindowTimeout << " s; program " << (demo_.alive() ? "still running" : "exited")
                  << "; " << fileMention(runDir_ + "/stdout.txt") << "; " << fileMention(runDir_ + "/stderr.txt");
    return false;
}

bool DemoTest::startWindowManager() {
    const char* words = traitsOf(desktop_).words;
    if (!windowManager_.start(desktop_, xDisplay_, sessionDir())) {
        ADD_FAILURE() << "cannot start " << words;
        return false;
    }
    const Clock::time_point started = Clock::now();
    auto deadline = started + std::chrono::duration<double>(kWindowManagerTimeout);
    // An early exit of the window manager ends the wait too, so the failure below can come well
    // before the time limit.
    while (Clock::now() < deadline && windowManager_.alive()) {
        if (windowManager_.ready()) {
            note("window_manager_ready_s", std::chrono::duration<double>(Clock::now() - started).count());
            return true;
        }
        pause(kPollSeconds);
    }
    const std::string log = sessionDir() + "/window-manager.log";
    std::string doing;
    // Collected before TearDown() stops these processes; afterwards there would be nothing left to
    // describe.
    for (pid_t pid : windowManager_.processes()) doing += "\n  " + describeProcess(pid);
    const std::string tail = fileTail(log, kLogTailLines);
    ADD_FAILURE() << words << " did not get ready to take windows within " << kWindowManagerTimeout << " s; it "
                  << (windowManager_.alive() ? "still runs" : "exited")
                  << sessionFailureReason(traitsOf(desktop_), log, searchPathOfTest()) << doing
                  << (tail.empty() ? "" : "\n  the end of its log:\n" + tail);
    return false;
}

bool DemoTest::startWindowManagerNow(Desktop desktop) {
    // Replaces the desktop that launch() set, so that shots, waitForFullScreen() and the messages
    // follow the new one from here on.
    desktop_ = desktop;
    return startWindowManager();
}

void DemoTest::TearDown() {
    // What tells why a test failed is read before its processes end.
    // E2E_KEEP_SHOTS=1 keeps the captures of passing tests too.
    const char* keep = std::getenv("E2E_KEEP_SHOTS");
    // Decides between dump and clean-up before anything is stopped. Failures that endSession()
    // adds later come after this choice, so they leave their message but no failure folder of
    // their own.
    if (HasFailure()) {
        dumpFailure();
    } else {
        // A folder left by an earlier failing run of this test would read
        // as this run's.
        std::error_code ignored;
        fs::remove_all(failureDir(), ignored);
        if (keep && *keep == '1') keepShotsOfPassingRun();
    }
    // The program ends first, while its display still exists, and the two connections close before
    // their server does. In the opposite order each would see its server vanish while still in
    // use.
    demo_.kill();
    watch_.disconnect();
    client_.disconnect();
    endSession();
}

// Runs after every test, also when the launch failed half-way, so the window manager and the Xvfb
// are stopped without asking whether they were started. Only a Wayland desktop goes on to check
// that its session left no processes behind.
void DemoTest::endSession() {
    windowManager_.stop();
    server_.stop();
    if (!traitsOf(desktop_).wayland) return;
    // Two separate findings: processes that were still there after the compositor ended, and those
    // that even SIGKILL did not remove. The first is a fault of the session's shutdown, the second
    // would disturb later tests.
    const std::vector<pid_t> outlived = session_.stop();
    EXPECT_TRUE(outlived.empty()) << "processes of the session outlived the compositor:" << processNames(outlived);
    const std::vector<pid_t> left = session_.processesLeft();
    EXPECT_TRUE(left.empty()) << left.size() << " processes of the session still run after SIGKILL";
}

double DemoTest::sinceStart() const {
    return std::chrono::duration<double>(Clock::now() - demo_.startTime()).count();
}

double DemoTest::sinceWindow() const {
    return std::chrono::duration<double>(Clock::now() - windowSeen_).count();
}

void DemoTest::pause(double seconds) {
    // waitUntilSinceWindow() passes a negative number when the moment has gone by: waiting for 2.0
    // at 2.3 gives -0.3, and nothing is slept.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void DemoTest::waitUntilSinceWindow(double seconds) const { pause(seconds - sinceWindow()); }

Image DemoTest::shot(const std::string& label) {
    Image image;
    if (traitsOf(desktop_).wayland) {
        // A compositor's picture shows what the user sees; XWayland's root
        // window holds nothing of it, its windows only what they drew.
        std::optional<Image> composed = session_.screenshot();
        image = composed ? *composed : client_.captureWindow(window_);
        // The fallback picture is already the window's own, so it must not reach the crop below,
        // which expects a picture of the whole screen.
        if (!composed) return keepShot(label, image);
    } else {
        image = client_.captureScreen();
    }
    // The geometry is asked for after the capture, so a window that moves in between is cut at its
    // new place. If the window is gone, the whole screen is kept.
    if (auto w = client_.window(window_)) image = crop(image, w->x, w->y, w->width, w->height);
    return keepShot(label, image);
}

Image DemoTest::keepShot(const std::string& label, const Image& image) {
    // The 41st capture pushes out the first, so long polling loops keep a bounded number of images
    // and a dump shows the latest ones.
    if (shots_.size() >= kMaxKeptShots) shots_.erase(shots_.begin());
    shots_.emplace_back(label, image);
    return image;
}

std::pair<Image, bool> DemoTest::shotWithin(const std::string& label, double timeoutSeconds,
                                            const std::function<bool(const Image&)>& wanted) {
    auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        // The capture is judged before the clock is looked at, so there is at least one even with
        // a timeout of 0, and one that comes in late still counts if it is wanted.
        Image image = shot(label);
        if (wanted(image)) return {image, true};
        if (Clock::now() > deadline) return {image, false};
        pause(kShotPollSeconds);
    }
}

double DemoTest::windowDelay() const {
    // With the start at 10.0 s, the window seen at 10.4 s and now 12.4 s, sinceWindow() is 2.0 and
    // this is 0.4, so the program's clock reads between 2.0 and 2.4.
    return std::chrono::duration<double>(windowSeen_ - demo_.startTime()).count();
}

std::string DemoTest::windowSizeText() {
    auto w = client_.window(window_);
    return w ? std::to_string(w->width) + " x " + std::to_string(w->height) : "gone";
}

bool DemoTest::waitForWindowSize(int width, int height, double timeoutSeconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (Clock::now() < deadline) {
        // A window that is missing for the moment counts as not yet the right size and polling
        // goes on. With a timeout of 0 the size is not looked at, and the result is false.
        auto w = client_.window(window_);
        if (w && w->width == width && w->height == height) return true;
        pause(kPollSeconds);
    }
    return false;
}

bool DemoTest::waitForFullScreen(bool fullScreen, double timeoutSeconds) {
    return waitForWindowMode(client_, window_, desktop_, fullScreen, timeoutSeconds);
}

std::string DemoTest::windowText() { return describeWindow(client_, window_); }

bool DemoTest::framesKeepChanging(const std::string& label, double timeoutSeconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    Image previous = shot(label + "_a");
    while (Clock::now() < deadline) {
        pause(kFramePollSeconds);
        Image next = shot(label + "_b");
        if (countDifferent(previous, next, kChannelNoise) >= kChangedPixelsForNewFrame) return true;
        // Each capture is compared with the one just before it, not with the first. A picture that
        // changes by fewer than 50 pixels per step is thus taken as standing still, however far it
        // drifts in all.
        previous = next;
    }
    return false;
}

bool DemoTest::tap(char c) { return tapKeysym(keysymOf(c)); }

bool DemoTest::tapKeysym(unsigned long keysym) { return client_.tapKey(window_, keysym); }

std::optional<std::pair<double, int>> DemoTest::escapeAndTimeExit(double timeoutSeconds) {
    if (!tapKeysym(kKeyEscape)) return std::nullopt;
    // The time starts once the key has been sent, so what sending it took is not part of the
    // measured seconds.
    Clock::time_point sent = Clock::now();
    auto status = demo_.waitExit(timeoutSeconds);
    if (!status) return std::nullopt;
    // Measured to the exit time that demo_ recorded, not to the moment this line runs.
    double seconds = std::chrono::duration<double>(demo_.exitTime() - sent).count();
    note("exit_after_esc_s", seconds);
    return std::make_pair(seconds, *status);
}

void DemoTest::expectEscapeEndsWithStatusZero(double timeoutSeconds) {
    auto exit = escapeAndTimeExit(timeoutSeconds);
    // ASSERT_TRUE leaves only this method, and the calling test goes on; it guards the dereference
    // below.
    ASSERT_TRUE(exit.has_value()) << "ESC did not end the program";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

std::optional<DemoTest::TimedExit> DemoTest::timeExitAfter(const std::function<bool()>& action,
                                                           double timeoutSeconds) {
    // Both ends of the action are timed because the program may exit while the action still runs.
    // With the call at 0, the exit at 0.3 s and the return at 0.5 s, fromCall is 0.3 and
    // fromReturn is -0.2, so a negative fromReturn is a valid result.
    const Clock::time_point called = Clock::now();
    if (!action()) {
        ADD_FAILURE() << "the action that should end the program failed";
        return std::nullopt;
    }
    const Clock::time_point returned = Clock::now();
    auto status = demo_.waitExit(timeoutSeconds);
    // Running out of time adds no failure here; the caller gets nothing and must judge that
    // itself. A failed action, in contrast, has already failed the test.
    if (!status) return std::nullopt;
    TimedExit result;
    result.fromCall = std::chrono::duration<double>(demo_.exitTime() - called).count();
    result.fromReturn = std::chrono::duration<double>(demo_.exitTime() - returned).count();
    result.status = *status;
    note("exit_after_call_s", result.fromCall);
    note("exit_after_return_s", result.fromReturn);
    return result;
}

::testing::AssertionResult DemoTest::pressWhenFocused(unsigned long window, unsigned long keysym,
                                                      double timeoutSeconds) {
    if (client_.tapWhenFocused(window, keysym, timeoutSeconds)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the keyboard did not reach the program: "
                                         << describeWindow(client_, window) << "; focus: " << client_.describeFocus()
                                         << "; " << client_.describePointer();
}

void DemoTest::note(const std::string& key, double value) {
    // A key noted twice in one test keeps only its last value in the XML output, while stdout
    // shows both.
    RecordProperty(key, std::to_string(value));
    std::printf("[ measure  ] %s = %.3f\n", key.c_str(), value);
}

void DemoTest::keepShotsOfPassingRun() const {
    const std::string dir = testOutputDir() + "/kept_shots/" + testName();
    // Without captures there is nothing to save and no message to print.
    if (shots_.empty()) return;
    const int saved = saveShots(dir, shots_);
    if (saved > 0) std::printf("%d screenshots of the run: %s\n", saved, dir.c_str());
}

void DemoTest::shotAtFailure() {
    // A launch that failed before the client connected has no screen to capture; the dump is then
    // written without this picture.
    if (!client_.connected()) return;
    if (traitsOf(desktop_).wayland) {
        // The compositor's picture where it offers one, else the window's
        // own contents: XWayland's root holds nothing of what is shown.
        if (std::optional<Image> composed = session_.screenshot())
            keepShot("at_failure_screen", *composed);
        else if (window_ != 0)
            keepShot("at_failure_window", client_.captureWindow(window_));
        return;
    }
    // The whole screen, not the window's part: what covers it or where the
    // focus is shows there too.
    keepShot("at_failure_screen", client_.captureScreen());
}

// Called for failures at any stage, so each part first checks that what it asks exists: the
// connection, the window, the process. A launch that stopped early still gives a readable report,
// with entries such as "none started" or "not started".
std::string DemoTest::failureState() {
    std::string state = "test: " + testName() + "\n";
    state += "desktop: " + std::string(traitsOf(desktop_).words) + "\n";
    state += "X display: " + (xDisplay_.empty() ? std::string("none started") : xDisplay_) + "\n";
    state += "focus: " + (client_.connected() ? client_.describeFocus() : "not known: no connection") + "\n";
    // window_ is set only by findWindow(), which runs after the client has connected, so a nonzero
    // value implies that a connection was made.
    state += "program window: " +
             (window_ != 0 ? client_.describeWindowState(window_) : std::string("never seen viewable")) + "\n";
    if (client_.connected()) {
        state += "windows on the server, in stacking order:\n";
        for (const WindowInfo& w : client_.topLevelWindows()) state += "    " + windowLine(w) + "\n";
    }
    const pid_t pid = demo_.pid();
    if (pid <= 0) {
        state += "program: not started\n";
    } else if (demo_.alive()) {
        state += "program: running, " + describeProcess(pid) + "\n";
    } else {
        // The optional is read without a check: this branch is reached only for a started process
        // that is no longer alive, and it relies on waitExit(0) having the status by then.
        const int status = *demo_.waitExit(0);
        state += "program: " +
                 (WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                    : "killed by signal " + std::to_string(WTERMSIG(status))) +
                 "\n";
    }
    state += "frames presented: " + presentedFramesText(program_) + "\n";
    // The output files and the process's status are mentioned only if a process was started;
    // otherwise there is no id to look up in /proc.
    if (pid > 0) {
        state += "program's stdout.txt: " + fileMention(runDir_ + "/stdout.txt") + "\n";
        state += "program's stderr.txt: " + fileMention(runDir_ + "/stderr.txt") + "\n";
        state += "/proc/" + std::to_string(pid) + "/status:\n" + procStatusText(pid);
    }
    for (pid_t member : windowManager_.processes()) state += "window manager: " + describeProcess(member) + "\n";
    for (pid_t member : session_.processesLeft()) state += "session: " + describeProcess(member) + "\n";
    return state;
}

// TearDown() removes this folder after a pass and dumpFailure() writes it after a failure, so both
// must get the same path from here.
std::string DemoTest::failureDir() { return testOutputDir() + "/failed/" + testName(); }

void DemoTest::dumpFailure() {
    const std::string dir = failureDir();
    // The picture comes first: it is then closest to the moment of failure, and it is already in
    // shots_ when the folder is written.
    shotAtFailure();
    const std::string state = failureState();
    std::vector<KeptLog> logs;
    // runDir_ is empty when the test failed without calling launch(); sessionDir() would then be
    // just ".session" in the current folder, which is not this test's.
    if (!runDir_.empty()) {
        logs = logsIn(sessionDir());
        logs.push_back({runDir_ + "/stdout.txt", "stdout.txt"});
        logs.push_back({runDir_ + "/stderr.txt", "stderr.txt"});
    }
    const std::string kept = writeFailureFolder(dir, state, shots_, logs);
    std::printf("%s\n", kept.c_str());
}

}  // namespace e2e
