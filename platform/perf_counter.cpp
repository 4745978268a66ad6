// Monotonic counter over CLOCK_MONOTONIC, counted in microseconds so that
// the clock's "ticks times 1000" stays far from 64-bit overflow.
#include "platform/perf_counter.h"

#include <ctime>

namespace pyrelux {

namespace {
constexpr int64_t kTicksPerSecond = 1000000;
}

bool QueryPerformanceCounter(int64_t* ticks) {
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        *ticks = 0;
        return false;
    }
    *ticks = static_cast<int64_t>(now.tv_sec) * kTicksPerSecond + now.tv_nsec / 1000;
    return true;
}

bool QueryPerformanceFrequency(int64_t* ticksPerSecond) {
    *ticksPerSecond = kTicksPerSecond;
    return true;
}

}  // namespace pyrelux
