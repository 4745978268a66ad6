// Helper programs that a test runs to its end (xrandr, setpriv and the
// Wayland tools): a bounded wait, and a kill when the time is up.
#pragma once
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

struct Command {
    std::vector<std::string> argv;
    // NAME=VALUE settings added to the test's own environment.
    std::vector<std::string> env;
    // With clearEnvironment, the command sees only env and a plain PATH.
    bool clearEnvironment = false;
    // Standard output goes here; to /dev/null when empty. Standard error
    // goes to the same file.
    std::string outputFile;
};

// Starts the command as a child that is killed when the test program
// ends; its process id, or -1.
pid_t startCommand(const Command& command);

// Runs the command; its wait status, or nothing if it could not start or
// ran longer than timeoutSeconds (it is killed then).
std::optional<int> runCommand(const Command& command, double timeoutSeconds);

// True when the command exited with status 0 in time.
bool commandSucceeds(const Command& command, double timeoutSeconds);

// The file's whole content; empty if it cannot be read.
std::string readFile(const std::string& path);

}  // namespace e2e
