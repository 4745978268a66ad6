// Fork, exec and a bounded wait for the helper programs of the tests.
#include "child_command.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "demo_process.h"
#include "xvfb_server.h"

namespace e2e {
namespace {

constexpr const char* kPlainPath = "PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin";
constexpr double kKillGraceSeconds = 1.0;
constexpr int kPollMs = 10;

void sendOutputTo(const std::string& path) {
    if (path.empty()) {
        silenceStandardStreams();
        return;
    }
    int f = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    if (f >= 0) {
        dup2(f, STDOUT_FILENO);
        dup2(f, STDERR_FILENO);
    }
}

[[noreturn]] void execCommand(const Command& command, pid_t parent) {
    dieWithParent(parent);
    sendOutputTo(command.outputFile);
    if (command.clearEnvironment) {
        clearenv();
        putenv(const_cast<char*>(kPlainPath));
    }
    for (const std::string& setting : command.env) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> args;
    for (const std::string& a : command.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

}  // namespace

pid_t startCommand(const Command& command) {
    if (command.argv.empty()) return -1;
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
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace e2e
