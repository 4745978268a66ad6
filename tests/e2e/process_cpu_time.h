// The processor time a process has used, from /proc: for the tests and the
// benchmark that judge what the program costs while nobody sees it.
#pragma once
#include <sys/types.h>

namespace e2e {

// User plus system CPU seconds of the process (every thread) from
// /proc/PID/stat; a negative value when it cannot be read.
double cpuSeconds(pid_t pid);

}  // namespace e2e
