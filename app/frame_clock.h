// The program's time base: the counter at start, the millisecond count and
// the per-frame time, step and brightness that every other subsystem reads.
#pragma once
#include <cstdint>

extern int64_t g_counterFrequency;  // counter ticks per second
extern int64_t g_startCounter;      // counter reading at start
extern uint32_t g_elapsedMs;        // whole ms since start, sampled once per frame
extern float g_seconds;             // this frame's time in seconds
extern double g_prevSeconds;        // previous frame's g_seconds
extern float g_frameDelta;          // this frame's clamped time step, seconds
extern float g_fade;                // global brightness 0..1
extern int g_framesThisSecond;
extern double g_nextSecond;         // time of the next frame-rate sample
extern int g_framesPerSecond;       // last sample; 30 until the first
extern int g_exitStartTime;         // whole seconds of ESC; 0 = not exiting
extern int g_helpShown;
extern int g_cameraPaused;

// Milliseconds since g_startCounter; 0 while the counter has no tick rate.
int64_t elapsedMilliseconds();
