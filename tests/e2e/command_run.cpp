// Running a short command with its output in files and a bounded wait.
#include "command_run.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "xvfb_server.h"

namespace e2e {
namespace {

constexpr int kPollMs = 10;
constexpr double kKillGraceSeconds = 1.0;

void redirect(int fd, const std::string& path) {
    int f = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (f >= 0) {
        dup2(f, fd);
        close(f);
    }
}

[[noreturn]] void execCommand(const std::vector<std::string>& argv, const std::string& folder,
                              const std::string& outPath, const std::string& errPath, pid_t parent) {
    dieWithParent(parent);
    // The output files are opened after this change of folder, so the folder should be absolute: a
    // relative one would be applied twice in the child but once when the parent reads the files.
    if (chdir(folder.c_str()) != 0) _exit(126);
    redirect(STDOUT_FILENO, outPath);
    redirect(STDERR_FILENO, errPath);
    // Keeps the command from finding a display through the environment; only its arguments can
    // name one.
    unsetenv("DISPLAY");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so the first argument must be a path to the program.
    execv(args[0], args.data());
    _exit(127);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv, const std::string& folder, double timeoutSeconds) {
    CommandResult result;
    // Without this check the child would hand a null program path to execv.
    if (argv.empty()) return result;
    const std::string outPath = folder + "/command_out.txt";
    const std::string errPath = folder + "/command_err.txt";
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) execCommand(argv, folder, outPath, errPath, parent);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    // The child is polled before the deadline is checked, so one that ends during the last sleep
    // still counts as finished.
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() >= deadline) {
            terminateAndReap(pid, kKillGraceSeconds);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    result.finished = true;
    // This is the raw wait status, to be taken apart with WIFEXITED and WEXITSTATUS. The files are
    // read only after the command has ended.
    result.status = status;
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

}  // namespace e2e
