// A high-resolution monotonic counter and its tick rate, in the shape the
// frame clock expects: signed 64-bit ticks and ticks per second.
#pragma once
#include <cstdint>

namespace pyrelux {

// Ticks of the monotonic clock; true when the counter could be read.
bool QueryPerformanceCounter(int64_t* ticks);
// Ticks per second of that counter (a non-zero constant on Linux).
bool QueryPerformanceFrequency(int64_t* ticksPerSecond);

}  // namespace pyrelux
