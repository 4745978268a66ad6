// The frame-time bench's arithmetic: which frames fall in a window of a run,
// and the nearest-rank percentiles it prints for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/frame_time_stats.h"

namespace {

constexpr int64_t kNsPerMs = 1000000;

std::vector<FrameTime> framesOfMs(std::vector<double> ms) {
    std::vector<FrameTime> frames;
    for (size_t i = 0; i < ms.size(); ++i) frames.push_back({static_cast<double>(i), ms[i]});
    return frames;
}

std::vector<double> oneToN(int n) {
    std::vector<double> ms;
    for (int i = 1; i <= n; ++i) ms.push_back(i);
    return ms;
}

struct SummaryCase {
    const char* name;
    std::vector<double> ms;
    FrameSummary expected;
};

TEST(FrameTimeStats, NearestRankPercentiles) {
    std::vector<double> shuffled = oneToN(100);
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[3], shuffled[60]);
    const SummaryCase cases[] = {
        // Rank ceil(p / 100 * n): 50, 95 and 99 of 100.
        {"1..100", oneToN(100), {100, 50, 95, 99, 100}},
        {"1..100 out of order", shuffled, {100, 50, 95, 99, 100}},
        // Ranks 5, 10 and 10 of 10: no interpolation between neighbours.
        {"1..10", oneToN(10), {10, 5, 10, 10, 10}},
        // Ranks 101, 191 and 199 of 200.
        {"1..200", oneToN(200), {200, 100, 190, 198, 200}},
        {"one frame", {7.5}, {1, 7.5, 7.5, 7.5, 7.5}},
        {"two frames", {9, 3}, {2, 3, 9, 9, 9}},
        {"a hitch among even frames", {4, 4, 4, 4, 40}, {5, 4, 40, 40, 40}},
    };
    for (const SummaryCase& c : cases) {
        const FrameSummary s = summarize(framesOfMs(c.ms));
        EXPECT_EQ(s.frames, c.expected.frames) << c.name;
        EXPECT_DOUBLE_EQ(s.medianMs, c.expected.medianMs) << c.name;
        EXPECT_DOUBLE_EQ(s.p95Ms, c.expected.p95Ms) << c.name;
        EXPECT_DOUBLE_EQ(s.p99Ms, c.expected.p99Ms) << c.name;
        EXPECT_DOUBLE_EQ(s.maxMs, c.expected.maxMs) << c.name;
    }
}

TEST(FrameTimeStats, NoFramesGiveAnEmptySummary) {
    const FrameSummary s = summarize({});
    EXPECT_EQ(s.frames, 0);
    EXPECT_EQ(s.medianMs, 0.0);
    EXPECT_EQ(s.maxMs, 0.0);
}

TEST(FrameTimeStats, AWindowHoldsTheFramesThatEndInIt) {
    // Swaps from an arbitrary clock origin; times are from the first swap.
    const int64_t origin = 5'000'000'000'000;
    const std::vector<int64_t> swaps = {origin,
                                        origin + 1000 * kNsPerMs,
                                        origin + 1500 * kNsPerMs,
                                        origin + 2000 * kNsPerMs,
                                        origin + 2016 * kNsPerMs,
                                        origin + 2500 * kNsPerMs};
    // From 1.5 s up to, not including, 2.5 s: the frames ending at 1.5, 2.0
    // and 2.016 s, each the time since the swap before it.
    const std::vector<FrameTime> frames = frameTimes(swaps, 1.5, 2.5);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_DOUBLE_EQ(frames[0].atSeconds, 1.5);
    EXPECT_DOUBLE_EQ(frames[0].ms, 500.0);
    EXPECT_DOUBLE_EQ(frames[1].atSeconds, 2.0);
    EXPECT_DOUBLE_EQ(frames[1].ms, 500.0);
    EXPECT_DOUBLE_EQ(frames[2].atSeconds, 2.016);
    EXPECT_NEAR(frames[2].ms, 16.0, 1e-9);

    // The first swap starts the run and ends no frame; windows that meet
    // share no frame and together hold them all.
    EXPECT_EQ(frameTimes(swaps, 0.0, 100.0).size(), swaps.size() - 1);
    EXPECT_EQ(frameTimes(swaps, 0.0, 2.0).size() + frameTimes(swaps, 2.0, 100.0).size(), swaps.size() - 1);
    EXPECT_TRUE(frameTimes(swaps, 3.0, 10.0).empty());
    EXPECT_TRUE(frameTimes({origin}, 0.0, 10.0).empty());
    EXPECT_TRUE(frameTimes({}, 0.0, 10.0).empty());
}

}  // namespace
