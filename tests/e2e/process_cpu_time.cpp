// CPU time of a process from /proc/PID/stat.
#include "process_cpu_time.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace e2e {
namespace {

// utime and stime are the 14th and 15th fields of /proc/PID/stat, which
// are the 12th and 13th after the command name's closing parenthesis.
constexpr int kUserTimeAfterName = 12;

}  // namespace

double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return -1.0;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int i = 1; i < kUserTimeAfterName && fields >> field; ++i) {
    }
    long long userTicks = 0, systemTicks = 0;
    if (!(fields >> userTicks >> systemTicks)) return -1.0;
    return static_cast<double>(userTicks + systemTicks) / sysconf(_SC_CLK_TCK);
}

}  // namespace e2e
