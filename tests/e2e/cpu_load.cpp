// Pinning a test to one core and keeping it busy, bounded in time.
#include "cpu_load.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "xvfb_server.h"

namespace e2e {
namespace {

constexpr int kPinnedCores = 1;
constexpr long kSpinsBetweenClockReads = 1000000;

// Reading the clock once per million additions keeps nearly all the time in plain computing;
// volatile stops the compiler from dropping the loop. The deadline is passed by at most one such
// round.
[[noreturn]] void spin(double maxSeconds, pid_t parent) {
    dieWithParent(parent);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    volatile unsigned long work = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        for (long i = 0; i < kSpinsBetweenClockReads; ++i) work = work + 1;
    }
    // Unlike exit(), _exit() runs no atexit handlers and flushes no stdio buffers, both of which
    // fork() copied from the test process.
    _exit(0);
}

}  // namespace

CpuLoad::~CpuLoad() { stop(); }

bool CpuLoad::pinHere() {
    if (sched_getaffinity(0, sizeof original_, &original_) != 0) return false;
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &original_)) allowed.push_back(cpu);
    }
    if (allowed.empty()) return false;
    cores_.clear();
    // With cores 2, 3, 5 and 7 allowed, process 4242 starts at index 4242 % 4 = 2, so it takes
    // core 5.
    const size_t first = static_cast<size_t>(getpid()) % allowed.size();
    for (size_t i = 0; i < allowed.size() && static_cast<int>(i) < kPinnedCores; ++i)
        cores_.push_back(allowed[(first + i) % allowed.size()]);
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (int cpu : cores_) CPU_SET(cpu, &pinned);
    pinned_ = sched_setaffinity(0, sizeof pinned, &pinned) == 0;
    return pinned_;
}

bool CpuLoad::start(int spinnersPerCore, double maxSeconds) {
    if (!pinned_) return false;
    const pid_t parent = getpid();
    for (size_t i = 0; i < cores_.size() * static_cast<size_t>(spinnersPerCore); ++i) {
        const pid_t pid = fork();
        // Processes forked before the failure stay in spinners_, so stop() still ends them.
        if (pid < 0) return false;
        if (pid == 0) spin(maxSeconds, parent);
        spinners_.push_back(pid);
    }
    return true;
}

void CpuLoad::stop() {
    for (pid_t pid : spinners_) {
        ::kill(pid, SIGKILL);
        int status = 0;
        // Reaping frees the process id, so no zombie stays behind.
        waitpid(pid, &status, 0);
    }
    spinners_.clear();
    // Only a successful pinHere() is undone, which makes a second stop(), such as the
    // destructor's, harmless.
    if (pinned_) sched_setaffinity(0, sizeof original_, &original_);
    pinned_ = false;
}

std::string CpuLoad::coresText() const {
    std::string text;
    for (int cpu : cores_) text += (text.empty() ? "" : ",") + std::to_string(cpu);
    return text;
}

}  // namespace e2e
