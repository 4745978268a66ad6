// Two kinds of work timed side by side in one run, for the benchmarks that
// report a ratio: they take turns in blocks, every other block in the
// reverse order, so that a drift in the machine's speed favours neither.
#pragma once
#include <algorithm>
#include <functional>
#include <vector>

// Runs one block of one kind and returns the seconds it took.
using TimedBlock = std::function<double()>;

struct PairedTimes {
    double firstSeconds = 0.0;   // all blocks of the first kind
    double secondSeconds = 0.0;  // all blocks of the second kind
    double medianBlockRatio = 0.0;  // of first to second, block by block
};

inline PairedTimes timePairedBlocks(int blocks, const TimedBlock& first, const TimedBlock& second) {
    PairedTimes times;
    std::vector<double> blockRatios;
    for (int block = 0; block < blocks; ++block) {
        double a = 0.0;
        double b = 0.0;
        if (block % 2 == 0) {
            a = first();
            b = second();
        } else {
            b = second();
            a = first();
        }
        times.firstSeconds += a;
        times.secondSeconds += b;
        blockRatios.push_back(a / b);
    }
    std::sort(blockRatios.begin(), blockRatios.end());
    if (!blockRatios.empty()) times.medianBlockRatio = blockRatios[blockRatios.size() / 2];
    return times;
}
