// Launch with the swap counter, and the waits and measures on its count.
#include "frame_counting_fixture.h"

#include "process_watch.h"

namespace e2e {
namespace {

// Drawing has stopped once no frame came for this long; a frame of a
// visible window on a loaded machine takes far less.
constexpr double kQuietSeconds = 1.0;
// The first frame of a run, which on a loaded machine comes late: the
// renderer compiles its code and the textures are built first.
constexpr double kFirstFrameLimit = 40.0;
constexpr double kPollSeconds = 0.02;
constexpr int kFramesInMessages = 20;

}  // namespace

bool FrameCountingTest::startCounting(Desktop desktop, const std::vector<std::string>& environment) {
    const std::string name = testName();
    countFile_ = testOutputDir() + "/runs/" + name + ".swaps";
    Launch how;
    how.desktop = desktop;
    how.program = writeCountingCommand(name, countFile_);
    how.environment = environment;
    return launch(how) && framesAfter(0, kFirstFrameLimit).has_value();
}

long FrameCountingTest::frames() const { return presentedFrames(countFile_); }

std::optional<double> FrameCountingTest::framesAfter(long count, double limitSeconds) const {
    const Clock::time_point from = Clock::now();
    const auto deadline = from + std::chrono::duration<double>(limitSeconds);
    while (Clock::now() < deadline) {
        if (frames() > count) return std::chrono::duration<double>(Clock::now() - from).count();
        pause(kPollSeconds);
    }
    return std::nullopt;
}

bool FrameCountingTest::framesStop(double limitSeconds) const {
    const auto deadline = Clock::now() + std::chrono::duration<double>(limitSeconds);
    long last = frames();
    Clock::time_point lastChange = Clock::now();
    while (Clock::now() < deadline) {
        pause(kPollSeconds);
        const long now = frames();
        if (now != last) {
            last = now;
            lastChange = Clock::now();
        } else if (std::chrono::duration<double>(Clock::now() - lastChange).count() >= kQuietSeconds) {
            return true;
        }
    }
    return false;
}

FrameCountingTest::Stretch FrameCountingTest::measureStretch(double seconds) {
    const long framesBefore = frames();
    const double cpuBefore = cpuSeconds(demo_.pid());
    pause(seconds);
    Stretch stretch;
    stretch.cpuSeconds = cpuSeconds(demo_.pid()) - cpuBefore;
    stretch.frames = frames() - framesBefore;
    return stretch;
}

std::string FrameCountingTest::lastFrames() const {
    return std::to_string(frames()) + " frames in all, the last ones seconds ago: " +
           lastFrameAges(countFile_, kFramesInMessages);
}

}  // namespace e2e
