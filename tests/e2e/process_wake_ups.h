// How often a process has gone to sleep of its own accord, from /proc: each
// such sleep ends in a wake-up, so the count over a stretch of time is the
// number of times the program was woken (by a timer, a reply, an event).
#pragma once
#include <sys/types.h>

namespace e2e {

// The sum over the process's threads of voluntary_ctxt_switches in
// /proc/PID/task/*/status; a negative value when none can be read.
long voluntaryWakeUps(pid_t pid);

}  // namespace e2e
