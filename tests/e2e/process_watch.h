// What a test reads of the program from outside while its window cannot be
// seen: the CPU time the kernel has charged to it (every thread), and the
// number of frames it has presented, counted by the swap timer (libpyrelux_swap_timer.so).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

#include "process_cpu_time.h"

namespace e2e {

// A shell script that starts the built program with the swap counter
// preloaded (besides any library that LD_PRELOAD in its environment names),
// counting into countFile, which it removes first; its path, for
// Launch::program.
std::string writeCountingCommand(const std::string& name, const std::string& countFile);

// The count file that a command written by writeCountingCommand counts
// into; empty for any other command.
std::string countFileOf(const std::string& command);

// Frames presented so far, as the counter's file holds them (0 before the
// first).
long presentedFrames(const std::string& countFile);
// The monotonic time now in nanoseconds: the clock the swap counter writes
// its frames' times by, and the preloaded frame clock reads.
int64_t monotonicNanoseconds();
// The monotonic time in nanoseconds at which the frame of that index (0 for
// the first) was presented; nothing before it is.
std::optional<int64_t> frameTime(const std::string& countFile, long index);
// The times of the last frames, in seconds before now (the newest first),
// for failure messages.
std::string lastFrameAges(const std::string& countFile, int most);

}  // namespace e2e
