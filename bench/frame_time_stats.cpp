// Percentiles by nearest rank over the sorted frame times.
#include "bench/frame_time_stats.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNsPerSecond = 1e9;
constexpr double kNsPerMs = 1e6;

// Needs ascending, non-empty input. For 10 values the 95th percentile has rank ceil(9.5) = 10, the
// largest, and the median rank 5; the clamp keeps a percent of 0 on the first value.
double nearestRank(const std::vector<double>& sorted, double percent) {
    const size_t rank = static_cast<size_t>(std::ceil(percent / 100.0 * sorted.size()));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

std::vector<FrameTime> frameTimes(const std::vector<int64_t>& swapNs, double fromSeconds, double toSeconds) {
    std::vector<FrameTime> frames;
    // Starts at the second swap because a frame needs the one before it; fewer than two swaps give
    // no frames.
    for (size_t i = 1; i < swapNs.size(); ++i) {
        const double at = (swapNs[i] - swapNs[0]) / kNsPerSecond;
        if (at < fromSeconds || at >= toSeconds) continue;
        frames.push_back({at, (swapNs[i] - swapNs[i - 1]) / kNsPerMs});
    }
    return frames;
}

FrameSummary summarize(const std::vector<FrameTime>& frames) {
    FrameSummary s;
    // No frames give all zeros; nearestRank and back() below need at least one value.
    if (frames.empty()) return s;
    std::vector<double> ms;
    for (const FrameTime& f : frames) ms.push_back(f.ms);
    std::sort(ms.begin(), ms.end());
    s.frames = static_cast<int>(ms.size());
    s.medianMs = nearestRank(ms, 50);
    s.p95Ms = nearestRank(ms, 95);
    s.p99Ms = nearestRank(ms, 99);
    s.maxMs = ms.back();
    return s;
}
