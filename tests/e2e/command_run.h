// A short command run to its end, for what a program answers without a
// window: its output, its exit status, with a bounded wait.
#pragma once
#include <string>
#include <vector>

namespace e2e {

struct CommandResult {
    bool finished = false;  // false when it was killed after the time limit
    int status = -1;        // the wait status
    std::string out;
    std::string err;
};

// Runs argv[0] with the rest as its arguments, in folder (where its output
// is kept as command_out.txt and command_err.txt), with DISPLAY unset so
// that only its arguments can name a display. Killed after timeoutSeconds.
CommandResult runCommand(const std::vector<std::string>& argv, const std::string& folder, double timeoutSeconds);

}  // namespace e2e
