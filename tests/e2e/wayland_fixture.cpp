// Launch, pictures, waits and clean-up of the Wayland-session tests.
#include "wayland_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "demo_fixture.h"

namespace e2e {
namespace fs = std::filesystem;

namespace {

// sway and XWayland take a second or two; far more on a loaded machine.
constexpr double kSessionTimeout = 60.0;
constexpr double kConnectTimeout = 10.0;
constexpr double kWindowTimeout = 20.0;
constexpr double kPollSeconds = 0.05;
constexpr double kShotPollSeconds = 0.1;
// The oldest picture goes first. One long poll at kShotPollSeconds still keeps at least its last
// 2.9 seconds.
constexpr size_t kMaxKeptShots = 30;
constexpr const char* kFullScreenState = "_NET_WM_STATE_FULLSCREEN";

// Names the folders of a run and of its pictures. It needs a running test, as there is no current
// test info outside one.
std::string testName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// " name (pid)" for each, from /proc, for messages.
std::string processNames(const std::vector<pid_t>& pids) {
    std::string names;
    for (pid_t pid : pids) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        // A process that has ended by now leaves the name empty, and its pid is still listed.
        std::getline(comm, name);
        names += " " + name + " (" + std::to_string(pid) + ")";
    }
    return names;
}

}  // namespace

// Each step needs the one before: the log goes into the run folder, the display's name is known
// only once the session is up, and the program needs that display. After a failure TearDown still
// ends whatever was started.
bool WaylandDemoTest::launch() {
    runDir_ = testOutputDir() + "/runs/" + testName();
    if (!prepareRunDir(runDir_)) {
        ADD_FAILURE() << "cannot prepare " << runDir_ << " from " << generatedImageDir();
        return false;
    }
    const std::string log = runDir_ + "/sway.log";
    if (!session_.start(log, kSessionTimeout)) {
        ADD_FAILURE() << "the sway session did not let the test in within " << kSessionTimeout << " s; see " << log;
        return false;
    }
    if (!client_.connect(session_.xDisplay(), kConnectTimeout)) {
        ADD_FAILURE() << "cannot connect to XWayland at " << session_.xDisplay();
        return false;
    }
    if (!demo_.start(runDir_, session_.xDisplay())) {
        ADD_FAILURE() << "cannot start " << demoBinaryPath();
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::duration<double>(kWindowTimeout);
    // A program that dies early ends the wait at once, with the same message as a timeout.
    while (Clock::now() < deadline && demo_.alive()) {
        for (const WindowInfo& w : client_.topLevelWindows()) {
            if (w.viewable && w.name == kWindowTitle) {
                window_ = w.id;
                // Zero point for sinceWindow(). It is when a poll found the window, so it can
                // trail the real appearance by a little over kPollSeconds.
                windowSeen_ = Clock::now();
                note("window_seen_s", std::chrono::duration<double>(windowSeen_ - demo_.startTime()).count());
                if (!watch_.watch(session_.xDisplay(), window_)) {
                    ADD_FAILURE() << "second connection to " << session_.xDisplay() << " failed";
                    return false;
                }
                return true;
            }
        }
        pause(kPollSeconds);
    }
    ADD_FAILURE() << "no viewable window titled \"" << kWindowTitle << "\" on XWayland within " << kWindowTimeout
                  << " s; see " << runDir_;
    return false;
}

void WaylandDemoTest::TearDown() {
    const char* keep = std::getenv("E2E_KEEP_SHOTS");
    if (HasFailure() || (keep && *keep == '1')) dumpShots();
    // The program and both X connections go before the session, since stopping it takes their X
    // server away.
    demo_.kill();
    watch_.disconnect();
    client_.disconnect();
    // stop() returns what outlived its grace period and had to be killed. The second look below
    // finds what even SIGKILL did not end; it works after stop() because the session keeps its
    // runtime folder's path, by which it knows its processes.
    const std::vector<pid_t> outlived = session_.stop();
    EXPECT_TRUE(outlived.empty()) << "processes of the session outlived the compositor:" << processNames(outlived);
    const std::vector<pid_t> left = session_.processesLeft();
    EXPECT_TRUE(left.empty()) << left.size() << " processes of the session still run after SIGKILL";
}

double WaylandDemoTest::sinceWindow() const {
    return std::chrono::duration<double>(Clock::now() - windowSeen_).count();
}

// Counts from the window's appearance, so time already spent on captures is not added: at 3.2 s, a
// wait until 4.5 sleeps 1.3 s. A moment already past gives a negative pause, which returns at
// once.
void WaylandDemoTest::waitUntilSinceWindow(double seconds) const { pause(seconds - sinceWindow()); }

void WaylandDemoTest::pause(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Image WaylandDemoTest::shot(const std::string& label) {
    // A failed capture becomes an empty image, which callers must expect. It still takes a place
    // in shots_.
    Image image = session_.screenshot().value_or(Image{});
    if (shots_.size() >= kMaxKeptShots) shots_.erase(shots_.begin());
    shots_.emplace_back(label, image);
    return image;
}

std::pair<Image, bool> WaylandDemoTest::shotWithin(const std::string& label, double timeoutSeconds,
                                                   const std::function<bool(const Image&)>& wanted) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        Image image = shot(label);
        if (!image.empty() && wanted(image)) return {image, true};
        // The deadline is checked after the picture, so even a timeout of zero judges one. On
        // timeout the last picture comes back, possibly empty.
        if (Clock::now() > deadline) return {image, false};
        pause(kShotPollSeconds);
    }
}

bool WaylandDemoTest::waitForFullScreen(bool fullScreen, double timeoutSeconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (Clock::now() < deadline) {
        auto w = client_.window(window_);
        const bool screenSized = w && w->x == 0 && w->y == 0 && w->width == kScreenWidth &&
                                 w->height == kScreenHeight;
        // Full screen needs both the state and a window covering the screen from (0, 0), as the
        // two may not change together. Leaving it needs only the state, because the compositor
        // chooses the windowed size.
        if (watch_.hasState(kFullScreenState) == fullScreen && (!fullScreen || screenSized)) return true;
        pause(kPollSeconds);
    }
    return false;
}

std::string WaylandDemoTest::windowText() {
    auto w = client_.window(window_);
    if (!w) return "gone";
    return std::to_string(w->width) + "x" + std::to_string(w->height) + "+" + std::to_string(w->x) + "+" +
           std::to_string(w->y) + (watch_.hasState(kFullScreenState) ? ", full screen" : ", not full screen");
}

// The key arrives somewhere between the action's start and its return, so the two times bracket
// the real delay. With a call at 0, a return at 0.5 and an exit at 2.0, they are 2.0 and 1.5 s. An
// exit before the action returns makes fromReturn negative.
std::optional<WaylandDemoTest::TimedExit> WaylandDemoTest::timeExitAfter(const std::function<bool()>& action,
                                                                         double timeoutSeconds) {
    const Clock::time_point called = Clock::now();
    if (!action()) {
        ADD_FAILURE() << "the compositor's tool failed";
        return std::nullopt;
    }
    const Clock::time_point returned = Clock::now();
    auto status = demo_.waitExit(timeoutSeconds);
    // Unlike a failed action, a timeout adds no failure here; the caller has to report it.
    if (!status) return std::nullopt;
    TimedExit result;
    result.fromCall = std::chrono::duration<double>(demo_.exitTime() - called).count();
    result.fromReturn = std::chrono::duration<double>(demo_.exitTime() - returned).count();
    result.status = *status;
    note("exit_after_call_s", result.fromCall);
    note("exit_after_return_s", result.fromReturn);
    return result;
}

void WaylandDemoTest::note(const std::string& key, double value) {
    // Goes into GoogleTest's XML report as a property of the test, while the line printed below is
    // for the log.
    RecordProperty(key, std::to_string(value));
    std::printf("[ measure  ] %s = %.3f\n", key.c_str(), value);
}

void WaylandDemoTest::dumpShots() const {
    const std::string dir = testOutputDir() + "/failed_shots/" + testName();
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (size_t i = 0; i < shots_.size(); ++i) {
        char prefix[32];
        // Polling repeats a label, so the number keeps files from overwriting each other, as in
        // 07_settling.ppm. It counts from the oldest picture kept, and a skipped empty one leaves
        // a gap.
        std::snprintf(prefix, sizeof prefix, "%02zu_", i);
        if (!shots_[i].second.empty()) savePpm(shots_[i].second, dir + "/" + prefix + shots_[i].first + ".ppm");
    }
    std::printf("pictures of the failing run: %s\n", dir.c_str());
}

}  // namespace e2e
