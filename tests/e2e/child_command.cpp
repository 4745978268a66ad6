// Fork, exec and a bounded wait for the children of the tests and benchmarks.
#include "child_command.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "xvfb_server.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// putenv keeps the pointer it is given instead of copying, so the string must outlive the call; a
// literal does.
constexpr const char* kPlainPath = "PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin";
constexpr double kKillGraceSeconds = 1.0;
constexpr int kPollMs = 10;

void redirect(int fd, const std::string& path) {
    int f = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // When the file cannot be opened, the descriptor keeps its earlier target and the command
    // still runs.
    if (f < 0) return;
    dup2(f, fd);
    close(f);
}

// Nothing is read from the test's input; the output goes where the command
// names, or nowhere.
void sendOutput(const Command& command) {
    silenceStandardStreams();
    if (!command.outputFile.empty()) {
        redirect(STDOUT_FILENO, command.outputFile);
        // Duplicating the descriptor makes both streams share one file offset, so their output
        // follows on; opening the file twice would let them overwrite each other.
        if (command.errorFile.empty()) dup2(STDOUT_FILENO, STDERR_FILENO);
    }
    if (!command.errorFile.empty()) redirect(STDERR_FILENO, command.errorFile);
}

void setEnvironment(const Command& command) {
    if (command.clearEnvironment) {
        clearenv();
        putenv(const_cast<char*>(kPlainPath));
    }
    // Removals come before additions, so a name in both lists ends up set. The strings in env are
    // not copied by putenv and stay valid because the command lives until the exec.
    for (const std::string& name : command.unsetEnv) unsetenv(name.c_str());
    for (const std::string& setting : command.env) putenv(const_cast<char*>(setting.c_str()));
}

[[noreturn]] void execCommand(const Command& command, pid_t parent) {
    dieWithParent(parent);
    // The folder is entered first, so relative output paths are resolved inside it. _exit leaves
    // without running the handlers or flushing the buffers inherited from the parent.
    if (!command.folder.empty() && chdir(command.folder.c_str()) != 0) _exit(126);
    sendOutput(command);
    setEnvironment(command);
    std::vector<char*> args;
    for (const std::string& a : command.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The search uses the PATH just set up. A failure shows to the caller as exit status 127, not
    // as a command that could not start.
    execvp(args[0], args.data());
    _exit(127);
}

}  // namespace

pid_t startCommand(const Command& command) {
    if (command.argv.empty()) return -1;
    // Taken before the fork: if the parent had already died, getppid in the child would name
    // another process.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) execCommand(command, parent);
    return pid;
}

std::optional<int> runCommand(const Command& command, double timeoutSeconds) {
    const pid_t pid = startCommand(command);
    if (pid < 0) return std::nullopt;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        usleep(kPollMs * 1000);
    }
    terminateAndReap(pid, kKillGraceSeconds);
    return std::nullopt;
}

bool commandSucceeds(const Command& command, double timeoutSeconds) {
    auto status = runCommand(command, timeoutSeconds);
    // A command ended by a signal has no exit status and counts as failed.
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// The command is taken by value because its output files are replaced here. After a timeout both
// texts stay empty, whatever was written.
CommandOutput runForOutput(Command command, double timeoutSeconds) {
    command.outputFile = command.folder + "/command_out.txt";
    command.errorFile = command.folder + "/command_err.txt";
    CommandOutput result;
    result.status = runCommand(command, timeoutSeconds);
    if (result.status) {
        result.out = readFile(command.outputFile);
        result.err = readFile(command.errorFile);
    }
    return result;
}

std::string asanOptionsForPreload() {
    const char* own = std::getenv("ASAN_OPTIONS");
    // Options are separated by colons and a later one overrides an earlier, so this one goes last:
    // detect_leaks=0 becomes detect_leaks=0:verify_asan_link_order=0.
    return std::string("ASAN_OPTIONS=") + (own && *own ? std::string(own) + ":" : "") + "verify_asan_link_order=0";
}

}  // namespace e2e
