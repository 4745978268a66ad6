// Child processes of the tests and the benchmarks: the program under test,
// the private Xvfb, the helper programs a test runs to its end (xrandr,
// setpriv, the Wayland tools, the installed launcher, the screenshot tool)
// and the programs a benchmark times. A bounded wait, and a kill when the
// time is up; every child dies with the program that started it.
#pragma once
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/file_contents.h"

namespace e2e {

struct Command {
    std::vector<std::string> argv;
    // NAME=VALUE settings added to the test's own environment.
    std::vector<std::string> env;
    // With clearEnvironment, the command sees only env and a plain PATH.
    bool clearEnvironment = false;
    // Names taken out of the environment, e.g. DISPLAY, so that only the
    // command's arguments can name a display.
    std::vector<std::string> unsetEnv;
    // The working folder; the test's own when empty.
    std::string folder;
    // Standard output goes here; to /dev/null when empty. Standard error
    // goes to the same file unless errorFile names another.
    std::string outputFile;
    std::string errorFile;
};

// Starts the command as a child that is killed when the test program
// ends; its process id, or -1.
pid_t startCommand(const Command& command);

// Runs the command; its wait status, or nothing if it could not start or
// ran longer than timeoutSeconds (it is killed then).
std::optional<int> runCommand(const Command& command, double timeoutSeconds);

// True when the command exited with status 0 in time.
bool commandSucceeds(const Command& command, double timeoutSeconds);

// What a command run to its end printed, standard output and error apart.
struct CommandOutput {
    std::optional<int> status;  // as runCommand gives it
    std::string out;
    std::string err;
};

// Runs the command with its output and error kept in command_out.txt and
// command_err.txt in its folder (which must be set), and reads them back.
CommandOutput runForOutput(Command command, double timeoutSeconds);

// The file's whole content; empty if it cannot be read. The one reader of
// the tests, here too.
using testsupport::readFile;

// "ASAN_OPTIONS=..." for a program with a library preloaded: the options
// this process runs with, and leave for a sanitizer build's runtime to come
// after the preloaded library.
std::string asanOptionsForPreload();

}  // namespace e2e
