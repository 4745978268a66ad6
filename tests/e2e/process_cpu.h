// The processor time a process has used, from /proc, for the checks of
// what the program costs while nobody sees it.
#pragma once
#include <optional>
#include <sys/types.h>

namespace e2e {

// User and system time of the process so far, in seconds; nothing when
// /proc does not have it (the process is gone).
std::optional<double> cpuSecondsOf(pid_t pid);

}  // namespace e2e
