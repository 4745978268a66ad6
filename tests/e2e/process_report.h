// What a process is doing, read from /proc while it still runs: for the
// messages of a test that gave up waiting on it (a window manager that is
// not ready, a program whose window did not come) and for the failure dump.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// The value of the "State:" line of /proc/PID/status ("S (sleeping)"), or
// empty when the process is gone.
std::string processState(pid_t pid);
// Where in the kernel the process waits (/proc/PID/wchan), "0" when it is
// running; empty when it is gone or the kernel does not say.
std::string kernelWait(pid_t pid);
// The targets of its open file descriptors (/proc/PID/fd), in fd order:
// files, sockets, pipes.
std::vector<std::string> openFiles(pid_t pid);
// The processes of a process group, the leader first when it still runs.
std::vector<pid_t> processGroupMembers(pid_t group);

// One paragraph: name and id, CPU seconds, state letter, kernel wait and
// open files; "process PID has ended" when it is gone.
std::string describeProcess(pid_t pid);

// The last `lines` lines of a file, empty when it is empty or unreadable.
std::string fileTail(const std::string& path, int lines);
// True when the file exists and holds at least one byte.
bool fileHasContent(const std::string& path);
// For messages, which name only files worth opening: "see PATH" when the
// file holds something, else "NAME is empty" or "no NAME was written".
std::string fileMention(const std::string& path);

}  // namespace e2e
