// Launch, timing, capture and clean-up shared by all end-to-end tests.
#include "demo_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

namespace e2e {
namespace fs = std::filesystem;

const char* const kWindowTitle = "Pyrelux";

namespace {

constexpr double kConnectTimeout = 10.0;
constexpr double kWindowTimeout = 20.0;
// A window manager's start can take long on a machine loaded by the whole
// suite.
constexpr double kWindowManagerTimeout = 60.0;
constexpr double kPollSeconds = 0.05;
constexpr double kFramePollSeconds = 0.15;
constexpr double kShotPollSeconds = 0.1;
constexpr int kChangedPixelsForNewFrame = 50;
constexpr int kChannelNoise = 8;
constexpr size_t kMaxKeptShots = 40;

std::string testName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return name;
}

}  // namespace

DemoTest::Launch DemoTest::launchOn(Desktop desktop) {
    DemoTest::Launch how;
    how.windowManager = desktop != Desktop::Bare;
    how.windowManagerKind = desktop == Desktop::Twm ? WindowManager::Kind::Twm : WindowManager::Kind::Openbox;
    return how;
}

bool DemoOnDesktop::launchOnDesktop() { return launch(launchOn(GetParam())); }

std::string desktopText(Desktop desktop) {
    switch (desktop) {
        case Desktop::Openbox: return "Openbox";
        case Desktop::Twm: return "Twm";
        default: return "Bare";
    }
}

std::string desktopName(const ::testing::TestParamInfo<Desktop>& info) { return desktopText(info.param); }

int exitCodeOf(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

bool DemoTest::launch(const FolderSetup& setup) {
    Launch how;
    how.setup = setup;
    return launch(how);
}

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
    if (!(how.screen.empty() ? server_.start() : server_.start(how.screen))) {
        ADD_FAILURE() << "Xvfb did not start";
        return false;
    }
    if (!client_.connect(server_.displayName(), kConnectTimeout)) {
        ADD_FAILURE() << "cannot connect to " << server_.displayName();
        return false;
    }
    if (how.onServer && !how.onServer(server_.displayName())) {
        ADD_FAILURE() << "cannot prepare the server " << server_.displayName();
        return false;
    }
    if (how.windowManager && !startWindowManager(how.windowManagerKind)) return false;
    if (how.beforeProgram && !how.beforeProgram()) {
        ADD_FAILURE() << "the preparation before the program's start failed";
        return false;
    }
    const std::string program = how.program.empty() ? demoBinaryPath() : how.program;
    std::vector<std::string> arguments = how.arguments;
    if (how.displayByArgument) arguments.insert(arguments.begin(), {"-display", server_.displayName()});
    const auto displayBy =
        how.displayByArgument ? DemoProcess::DisplayBy::ArgumentsOnly : DemoProcess::DisplayBy::Variable;
    if (!demo_.start(runDir_, server_.displayName(), program, arguments, displayBy)) {
        ADD_FAILURE() << "cannot start " << program;
        return false;
    }
    auto deadline = Clock::now() + std::chrono::duration<double>(kWindowTimeout);
    while (Clock::now() < deadline && demo_.alive()) {
        for (const WindowInfo& w : client_.topLevelWindows()) {
            if (w.viewable && w.name == kWindowTitle) {
                window_ = w.id;
                windowSeen_ = Clock::now();
                note("window_seen_s", sinceStart());
                return true;
            }
        }
        pause(kPollSeconds);
    }
    ADD_FAILURE() << "no viewable window titled \"" << kWindowTitle << "\" within " << kWindowTimeout
                  << " s; program " << (demo_.alive() ? "still running" : "exited") << "; see " << runDir_;
    return false;
}

bool DemoTest::startWindowManager(WindowManager::Kind kind) {
    const std::string readyFile = testOutputDir() + "/runs/" + testName() + ".window-manager-ready";
    const char* name = kind == WindowManager::Kind::Twm ? "twm" : "openbox";
    if (!windowManager_.start(server_.displayName(), readyFile, kind)) {
        ADD_FAILURE() << "cannot start " << name;
        return false;
    }
    const Clock::time_point started = Clock::now();
    auto deadline = started + std::chrono::duration<double>(kWindowManagerTimeout);
    while (Clock::now() < deadline && windowManager_.alive()) {
        if (kind == WindowManager::Kind::Twm ? client_.rootRedirected() : windowManager_.ready()) {
            note("window_manager_ready_s", std::chrono::duration<double>(Clock::now() - started).count());
            return true;
        }
        pause(kPollSeconds);
    }
    ADD_FAILURE() << name << " did not get ready to take windows within " << kWindowManagerTimeout << " s; it "
                  << (windowManager_.alive() ? "still runs" : "exited");
    return false;
}

void DemoTest::TearDown() {
    // E2E_KEEP_SHOTS=1 keeps the captures of passing tests too.
    const char* keep = std::getenv("E2E_KEEP_SHOTS");
    if (HasFailure() || (keep && *keep == '1')) dumpShots();
    demo_.kill();
    windowManager_.stop();
    client_.disconnect();
    server_.stop();
}

double DemoTest::sinceStart() const {
    return std::chrono::duration<double>(Clock::now() - demo_.startTime()).count();
}

double DemoTest::sinceWindow() const {
    return std::chrono::duration<double>(Clock::now() - windowSeen_).count();
}

void DemoTest::pause(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void DemoTest::waitUntilSinceWindow(double seconds) const { pause(seconds - sinceWindow()); }

Image DemoTest::shot(const std::string& label) {
    Image image = client_.captureScreen();
    if (auto w = client_.window(window_)) image = crop(image, w->x, w->y, w->width, w->height);
    if (shots_.size() >= kMaxKeptShots) shots_.erase(shots_.begin());
    shots_.emplace_back(label, image);
    return image;
}

std::pair<Image, bool> DemoTest::shotUntil(const std::string& label, double latestSinceStart,
                                           const std::function<bool(const Image&)>& wanted) {
    while (true) {
        Image image = shot(label);
        if (wanted(image)) return {image, true};
        if (sinceStart() > latestSinceStart) return {image, false};
        pause(kShotPollSeconds);
    }
}

std::pair<Image, bool> DemoTest::shotWithin(const std::string& label, double timeoutSeconds,
                                            const std::function<bool(const Image&)>& wanted) {
    auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        Image image = shot(label);
        if (wanted(image)) return {image, true};
        if (Clock::now() > deadline) return {image, false};
        pause(kShotPollSeconds);
    }
}

double DemoTest::windowDelay() const {
    return std::chrono::duration<double>(windowSeen_ - demo_.startTime()).count();
}

std::string DemoTest::windowSizeText() {
    auto w = client_.window(window_);
    return w ? std::to_string(w->width) + " x " + std::to_string(w->height) : "gone";
}

bool DemoTest::waitForWindowSize(int width, int height, double timeoutSeconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (Clock::now() < deadline) {
        auto w = client_.window(window_);
        if (w && w->width == width && w->height == height) return true;
        pause(kPollSeconds);
    }
    return false;
}

bool DemoTest::framesKeepChanging(const std::string& label, double timeoutSeconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    Image previous = shot(label + "_a");
    while (Clock::now() < deadline) {
        pause(kFramePollSeconds);
        Image next = shot(label + "_b");
        if (countDifferent(previous, next, kChannelNoise) >= kChangedPixelsForNewFrame) return true;
        previous = next;
    }
    return false;
}

bool DemoTest::tap(char c) { return tapKeysym(keysymOf(c)); }

bool DemoTest::tapKeysym(unsigned long keysym) { return client_.tapKey(window_, keysym); }

std::optional<std::pair<double, int>> DemoTest::escapeAndTimeExit(double timeoutSeconds) {
    if (!tapKeysym(kKeyEscape)) return std::nullopt;
    Clock::time_point sent = Clock::now();
    auto status = demo_.waitExit(timeoutSeconds);
    if (!status) return std::nullopt;
    double seconds = std::chrono::duration<double>(demo_.exitTime() - sent).count();
    note("exit_after_esc_s", seconds);
    return std::make_pair(seconds, *status);
}

void DemoTest::note(const std::string& key, double value) {
    RecordProperty(key, std::to_string(value));
    std::printf("[ measure  ] %s = %.3f\n", key.c_str(), value);
}

void DemoTest::dumpShots() const {
    std::string dir = testOutputDir() + "/failed_shots/" + testName();
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (size_t i = 0; i < shots_.size(); ++i) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%02zu_", i);
        savePpm(shots_[i].second, dir + "/" + prefix + shots_[i].first + ".ppm");
    }
    std::printf("screenshots of the failing run: %s\n", dir.c_str());
}

}  // namespace e2e
