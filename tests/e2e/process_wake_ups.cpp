// Voluntary context switches of every thread of a process, from /proc.
#include "process_wake_ups.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace e2e {
namespace {

constexpr const char* kVoluntaryField = "voluntary_ctxt_switches:";

// The thread's count, or a negative value when its status cannot be read
// (the thread has just ended).
long threadWakeUps(const std::filesystem::path& task) {
    std::ifstream in(task / "status");
    std::string line;
    const std::string field = kVoluntaryField;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    }
    return -1;
}

}  // namespace

long voluntaryWakeUps(pid_t pid) {
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
    if (error) return -1;
    long sum = 0;
    bool anyRead = false;
    for (const auto& task : tasks) {
        const long count = threadWakeUps(task.path());
        if (count < 0) continue;
        sum += count;
        anyRead = true;
    }
    return anyRead ? sum : -1;
}

}  // namespace e2e
