// Reading utime and stime from /proc/PID/stat.
#include "process_cpu.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace e2e {
namespace {
// After the command's closing parenthesis: the state is field 3, utime
// and stime fields 14 and 15, counted in clock ticks.
constexpr int kFieldsBeforeUtime = 14 - 3;
}  // namespace

std::optional<double> cpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return std::nullopt;
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string skipped;
    fields >> skipped;  // the state
    for (int i = 0; i < kFieldsBeforeUtime - 1 && fields >> skipped; ++i) {
    }
    unsigned long long utime = 0, stime = 0;
    if (!(fields >> utime >> stime)) return std::nullopt;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace e2e
