// Frame times from the swap times of one run, and their summary: median,
// 95th and 99th percentile and maximum, and the frames far above the 99th
// percentile (hitches).
#pragma once
#include <cstdint>
#include <vector>

struct FrameTime {
    double atSeconds = 0.0;  // the swap that ended the frame, from the run's first swap
    double ms = 0.0;
};

// The frames between consecutive swaps that end from fromSeconds up to,
// not including, toSeconds after the first swap.
std::vector<FrameTime> frameTimes(const std::vector<int64_t>& swapNs, double fromSeconds, double toSeconds);

struct FrameSummary {
    int frames = 0;
    double medianMs = 0.0, p95Ms = 0.0, p99Ms = 0.0, maxMs = 0.0;
};

// Nearest-rank percentiles of the frame times.
FrameSummary summarize(const std::vector<FrameTime>& frames);
