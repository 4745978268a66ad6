// A program that nobody sees leaves the X server and the machine alone: it
// waits for no X reply and wakes at most once a second; while it draws it
// waits for none between frames; and when its window is shown again its
// first frame follows at once, on every desktop that minimises. Replies are
// counted by a counter preloaded into the program (inside its display
// callback and outside it), wake-ups are the voluntary context switches of
// its threads in /proc, frames are timed by the preloaded swap counter.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame_counting_fixture.h"
#include "process_wake_ups.h"
#include "process_watch.h"
#include "shown_watch.h"
#include "x_round_trip_count.h"

namespace e2e {
namespace {

constexpr double kStopLimit = 10.0;
constexpr double kFramesLimit = 10.0;
// Hidden with nothing changing, the program may wake once a second at the
// most, summed over its threads, and wait for no reply.
constexpr double kHiddenSeconds = 5.0;
constexpr double kMostWakeUpsPerSecond = 1.0;
// Shown, frames running.
constexpr double kShownSeconds = 3.0;
// Shown again: the first frame within this many milliseconds (beyond its
// own drawing) of the moment a client waiting for the window's events saw
// it shown, in each of a few minimise and restore cycles.
constexpr double kMostFirstFrameMs = 50.0;
constexpr int kShowCycles = 5;
constexpr double kShownLimit = 10.0;
constexpr double kResumeLimit = 5.0;
// The frames after the first whose median spacing is the frame time.
constexpr long kFramesForFrameTime = 5;
// Each cycle's restore comes this much later after the frames stopped than
// the cycle before's, so that the restores meet a timer the program may
// keep (a look every tenth of a second, say) at different points of its
// period rather than always just after it fired.
constexpr double kRestorePhaseStep = 0.023;

// What a stretch of time cost the program in X replies, wake-ups and frames.
struct Quiet {
    double seconds = 0;
    XRoundTrips trips;
    long wakeUps = 0;
    long frames = 0;

    uint64_t roundTrips() const { return trips.insideDisplay + trips.outsideDisplay; }
    double wakeUpsPerSecond() const { return wakeUps / seconds; }
    std::string text() const {
        std::ostringstream out;
        out << trips.insideDisplay << " X replies waited for inside the display callback and "
            << trips.outsideDisplay << " outside it, " << wakeUps << " wake-ups and " << frames << " frames in "
            << seconds << " s";
        return out.str();
    }
};

class QuietWatch : public FrameCountingTest {
protected:
    // Starts the program with the round-trip counter preloaded; true once
    // frames are coming.
    bool startQuiet(Desktop desktop) {
        tripsFile_ = testOutputDir() + "/runs/" + testName() + ".round_trips";
        return startCounting(desktop, {xRoundTripPreload(), xRoundTripFileSetting(tripsFile_)}) &&
               framesAfter(frames(), kFramesLimit).has_value();
    }

    // The replies, wake-ups and frames of the next `seconds`.
    Quiet measureQuiet(double seconds) {
        const auto tripsBefore = readXRoundTrips(tripsFile_);
        const long wakeUpsBefore = voluntaryWakeUps(demo_.pid());
        const long framesBefore = frames();
        const Clock::time_point from = Clock::now();
        pause(seconds);
        const auto tripsAfter = readXRoundTrips(tripsFile_);
        const long wakeUpsAfter = voluntaryWakeUps(demo_.pid());
        Quiet quiet;
        quiet.seconds = std::chrono::duration<double>(Clock::now() - from).count();
        quiet.frames = frames() - framesBefore;
        EXPECT_TRUE(tripsBefore && tripsAfter) << "the round-trip counter's file " << tripsFile_ << " holds no counts";
        EXPECT_TRUE(wakeUpsBefore >= 0 && wakeUpsAfter >= 0) << "the program's /proc entry is gone";
        if (tripsBefore && tripsAfter) {
            quiet.trips.insideDisplay = tripsAfter->insideDisplay - tripsBefore->insideDisplay;
            quiet.trips.outsideDisplay = tripsAfter->outsideDisplay - tripsBefore->outsideDisplay;
        }
        quiet.wakeUps = wakeUpsAfter - wakeUpsBefore;
        return quiet;
    }

    std::string tripsFile_;
};

struct HiddenCase {
    const char* name;
    Desktop desktop;
    bool minimise;  // by the window manager; otherwise the test's client unmaps it
};

const HiddenCase kHiddenCases[] = {
    {"UnmappedOnBareServer", Desktop::Bare, false},
    {"MinimisedUnderOpenbox", Desktop::Openbox, true},
};

void PrintTo(const HiddenCase& c, std::ostream* out) { *out << c.name; }

class QuietWhileHidden : public QuietWatch, public ::testing::WithParamInterface<HiddenCase> {};

// The window is hidden once the start is over (the fade-in done, the
// window settled in full screen), and the measure starts once no frame has
// come for a second: the events of the hiding and the frames already asked
// for are over by then, and what is left is what the program does while
// nothing changes.
TEST_P(QuietWhileHidden, WaitsForNoReplyAndWakesAtMostOnceASecond) {
    ASSERT_TRUE(startQuiet(GetParam().desktop)) << "no frames from the program";
    waitUntilSinceWindow(kFadeInEnd);
    ASSERT_TRUE(GetParam().minimise ? client_.iconifyWindow(window_) : client_.unmapWindow(window_));
    ASSERT_TRUE(framesStop(kStopLimit)) << "frames went on for " << kStopLimit << " s after the window was hidden; "
                                        << lastFrames();
    const auto hidden = client_.window(window_);
    ASSERT_TRUE(hidden && !hidden->viewable) << "the window is still viewable";

    const Quiet quiet = measureQuiet(kHiddenSeconds);
    note("hidden_x_round_trips", static_cast<double>(quiet.roundTrips()));
    note("hidden_wake_ups_per_s", quiet.wakeUpsPerSecond());
    EXPECT_EQ(quiet.frames, 0) << "frames while hidden: " << quiet.text();
    EXPECT_EQ(quiet.roundTrips(), 0u) << "X replies waited for while hidden: " << quiet.text();
    EXPECT_LE(quiet.wakeUpsPerSecond(), kMostWakeUpsPerSecond)
        << "wake-ups a second while hidden, summed over the program's threads: " << quiet.text();
}

INSTANTIATE_TEST_SUITE_P(Hiding, QuietWhileHidden, ::testing::ValuesIn(kHiddenCases),
                         [](const ::testing::TestParamInfo<HiddenCase>& info) { return info.param.name; });

using QuietWhileShown = QuietWatch;

// Between frames nothing is asked of the server; a frame's own replies (the
// window-size queries of the text, the software renderer's) are its own.
TEST_F(QuietWhileShown, WaitsForNoReplyBetweenFrames) {
    ASSERT_TRUE(startQuiet(Desktop::Bare)) << "no frames from the program";
    waitUntilSinceWindow(kFadeInEnd);
    const Quiet quiet = measureQuiet(kShownSeconds);
    note("shown_x_round_trips_outside_display", static_cast<double>(quiet.trips.outsideDisplay));
    note("shown_x_round_trips_inside_display_per_frame",
         quiet.frames > 0 ? static_cast<double>(quiet.trips.insideDisplay) / quiet.frames : 0.0);
    EXPECT_GT(quiet.frames, 0) << "no frames while shown: " << quiet.text();
    EXPECT_EQ(quiet.trips.outsideDisplay, 0u) << "X replies waited for outside the display callback while shown: "
                                              << quiet.text();
}

class FirstFrameWhenShown : public QuietWatch, public ::testing::WithParamInterface<Desktop> {
protected:
    // Back from minimised as a task bar brings it, or, without the
    // freedesktop hints (twm), as a client asks: by mapping it.
    bool restore() {
        return traitsOf(GetParam()).keepsWindowState ? client_.activateWindow(window_) : client_.mapWindow(window_);
    }

    // One minimise and restore cycle: milliseconds from the window seen
    // shown to the first frame after it, and the program's frame time then.
    struct Cycle {
        double delayMs = 0;
        double frameMs = 0;
        // What the program took beyond drawing its one frame.
        double beyondFrameMs() const { return delayMs - frameMs; }
    };

    // The median time between the frames that follow the one of index
    // `first`: what a frame took the program at that moment.
    std::optional<double> frameMsAfter(long first) {
        if (!framesAfter(first + kFramesForFrameTime, kResumeLimit)) return std::nullopt;
        std::vector<double> gaps;
        for (long i = first; i < first + kFramesForFrameTime; ++i) {
            const auto from = frameTime(countFile(), i);
            const auto to = frameTime(countFile(), i + 1);
            if (!from || !to) return std::nullopt;
            gaps.push_back((*to - *from) / 1e6);
        }
        std::sort(gaps.begin(), gaps.end());
        return gaps[gaps.size() / 2];
    }

    std::optional<Cycle> oneCycle(ShownWatch& shown, int cycle) {
        EXPECT_TRUE(client_.iconifyWindow(window_));
        if (!framesStop(kStopLimit)) {
            ADD_FAILURE() << "frames went on for " << kStopLimit << " s after the window was minimised; "
                          << lastFrames();
            return std::nullopt;
        }
        pause(cycle * kRestorePhaseStep);
        const long before = frames();
        const int64_t asked = monotonicNanoseconds();
        EXPECT_TRUE(restore());
        const auto shownAt = shown.shownSince(asked, kShownLimit);
        if (!shownAt) {
            ADD_FAILURE() << "the window was not seen shown within " << kShownLimit
                          << " s of the restore; the watch woke at " << shown.wakesSince(asked);
            return std::nullopt;
        }
        const auto resumed = framesAfter(before, kResumeLimit);
        const auto first = frameTime(countFile(), before);
        const auto frameMs = frameMsAfter(before);
        if (!resumed || !first || !frameMs) {
            ADD_FAILURE() << "no " << kFramesForFrameTime + 1 << " frames within " << kResumeLimit
                          << " s of the window being shown; " << shown.wakesSince(asked) << "; " << lastFrames();
            return std::nullopt;
        }
        Cycle measured;
        measured.delayMs = (*first - *shownAt) / 1e6;
        measured.frameMs = *frameMs;
        return measured;
    }
};

// The moment the window is seen shown again is when a client of the test's
// own, blocked on the same events as the program, woke for the event that
// showed it (its map, or where the window stays mapped mutter's
// _NET_WM_STATE without _NET_WM_STATE_HIDDEN); the frame is the swap the
// counter records after it. On a busy machine that client wakes late as the
// program does, so its wake is the reference the delay is measured from;
// and the first frame itself takes as long to draw as the frames after it
// (on two loaded cores up to several times as long as on a quiet machine),
// so that frame time, the median of the next frames', is taken off. What is
// bounded is the program's own delay before it draws.
TEST_P(FirstFrameWhenShown, FirstFrameFollowsAtOnce) {
    ASSERT_TRUE(startQuiet(GetParam())) << "no frames from the program";
    waitUntilSinceWindow(kFadeInEnd);
    ShownWatch shown;
    ASSERT_TRUE(shown.start(xDisplay(), window_)) << "no connection for the shown watch";
    std::vector<Cycle> cycles;
    for (int cycle = 0; cycle < kShowCycles; ++cycle) {
        const auto measured = oneCycle(shown, cycle);
        ASSERT_TRUE(measured.has_value()) << "in minimise and restore cycle " << cycle + 1;
        cycles.push_back(*measured);
    }
    std::ostringstream each;
    double longestDelay = 0, longestBeyond = 0;
    for (const Cycle& c : cycles) {
        each << (each.tellp() > 0 ? ", " : "") << c.delayMs << " (frame " << c.frameMs << ")";
        longestDelay = std::max(longestDelay, c.delayMs);
        longestBeyond = std::max(longestBeyond, c.beyondFrameMs());
    }
    note("first_frame_after_shown_ms_max", longestDelay);
    note("first_frame_beyond_frame_time_ms_max", longestBeyond);
    EXPECT_LE(longestBeyond, kMostFirstFrameMs)
        << "ms from the window seen shown again to the first frame after it, less the frame time of the frames "
           "after it, at most; in each of "
        << kShowCycles << " cycles, ms to the first frame (and the frame time): " << each.str();
}

bool minimises(const DesktopTraits& traits) { return traits.minimises; }

INSTANTIATE_TEST_SUITE_P(Desktop, FirstFrameWhenShown, ::testing::ValuesIn(desktopsWhere(minimises)), desktopName);

}  // namespace
}  // namespace e2e
