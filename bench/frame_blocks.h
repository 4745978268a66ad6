// Timed blocks of frames for the frame benchmarks: real frames of the demo
// on its fixed clock, and empty frames (a clear and the swap) to set them
// against.
#pragma once
#include <cstdint>

// Seconds spent on frames real frames, each swapped; the clock advances one
// driven step per frame.
double timeRealFrames(uint32_t& clockMs, int frames);
// Seconds spent on frames empty frames: clear colour and depth, swap.
double timeEmptyFrames(int frames);
