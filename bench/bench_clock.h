// Wall-clock readings for the benchmark programs, in seconds, from the
// monotonic clock.
#pragma once
#include <ctime>

inline double monotonicSeconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
