// Launch with the clock held and the swap counter, the control file's
// settings, and the waits for frames drawn at a set time.
#include "held_clock_fixture.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "child_command.h"
#include "process_watch.h"

namespace e2e {
namespace {

// The first frame comes late on a loaded machine: the renderer compiles its
// code and the textures are built first. Later frames of a loaded machine
// take a second or two each; a few of them fit well in kFramesLimit.
constexpr double kFirstFrameLimit = 40.0;
constexpr double kFramesLimit = 30.0;
constexpr double kFrameLimitEach = 1.0;
constexpr double kPollSeconds = 0.02;
constexpr double kMsPerSecond = 1000.0;

int64_t toMs(double seconds) { return std::llround(seconds * kMsPerSecond); }

}  // namespace

bool HeldClockTest::launchHeld(Launch how) {
    const std::string base = testOutputDir() + "/runs/" + testName();
    controlFile_ = base + ".clock";
    countFile_ = base + ".swaps";
    std::error_code ignored;
    std::filesystem::create_directories(testOutputDir() + "/runs", ignored);
    // A count left by an earlier run would read as frames of this one.
    std::filesystem::remove(countFile_, ignored);
    clockMs_ = 0;
    if (!writeControl("hold 0")) return false;
    how.environment.insert(how.environment.end(),
                           {std::string("LD_PRELOAD=") + PYRELUX_HELD_CLOCK + " " + PYRELUX_SWAP_TIMER,
                            "PYRELUX_CLOCK_CONTROL=" + controlFile_, "PYRELUX_SWAP_LOG=" + countFile_,
                            "PYRELUX_SWAP_SYNC=1", asanOptionsForPreload()});
    if (!launch(how)) return false;
    const auto deadline = Clock::now() + std::chrono::duration<double>(kFirstFrameLimit);
    while (frames() == 0) {
        if (Clock::now() > deadline) {
            ADD_FAILURE() << "no frame presented within " << kFirstFrameLimit << " s of the window";
            return false;
        }
        pause(kPollSeconds);
    }
    return true;
}

bool HeldClockTest::holdClockAt(double seconds) {
    clockMs_ = toMs(seconds);
    if (!writeControl("hold " + std::to_string(clockMs_))) return false;
    note("clock_held_at_s", seconds);
    // Counted once the setting is there: a frame swapped before could have
    // read the clock after the count.
    return twoFramesAfter(frames(), kFramesLimit);
}

bool HeldClockTest::advanceClockTo(double seconds) {
    const int64_t endMs = toMs(seconds);
    const long steps = static_cast<long>(std::ceil((endMs - clockMs_) / (kClockStep * kMsPerSecond)));
    clockMs_ = endMs;
    if (!writeControl("step " + std::to_string(toMs(kClockStep)) + " until " + std::to_string(endMs))) return false;
    note("clock_advanced_to_s", seconds);
    // One reading a frame: the steps' frames, then two at the end.
    return twoFramesAfter(frames() + std::max(steps, 0L), kFramesLimit + steps * kFrameLimitEach);
}

void HeldClockTest::runClock() {
    EXPECT_TRUE(writeControl("run " + std::to_string(clockMs_) + " since " + std::to_string(monotonicNanoseconds())));
    note("clock_runs_from_s", clockMs_ / kMsPerSecond);
}

bool HeldClockTest::nextFrames() { return twoFramesAfter(frames(), kFramesLimit); }

long HeldClockTest::frames() const { return presentedFrames(countFile_); }

bool HeldClockTest::writeControl(const std::string& line) {
    // Written whole beside the file and renamed over it, so that the
    // program never reads half a line.
    const std::string next = controlFile_ + ".next";
    {
        std::ofstream out(next, std::ios::trunc);
        out << line << "\n";
        if (!out.flush()) {
            ADD_FAILURE() << "cannot write " << next;
            return false;
        }
    }
    if (std::rename(next.c_str(), controlFile_.c_str()) != 0) {
        ADD_FAILURE() << "cannot rename " << next << " to " << controlFile_;
        return false;
    }
    return true;
}

bool HeldClockTest::twoFramesAfter(long count, double limitSeconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(limitSeconds);
    while (frames() < count + 2) {
        if (Clock::now() > deadline || !demo_.alive()) {
            ADD_FAILURE() << "no two frames after frame " << count << " within " << limitSeconds << " s ("
                          << frames() << " presented; the program "
                          << (demo_.alive() ? "runs" : "ended") << ")";
            return false;
        }
        pause(kPollSeconds);
    }
    return true;
}

}  // namespace e2e
