// The frame count from the preloaded swap counter; the CPU time is read by
// process_cpu_time.h.
#include "process_watch.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "demo_process.h"

namespace e2e {
namespace {

constexpr const char* kCountSetting = "export PYRELUX_SWAP_LOG='";

}  // namespace

std::string writeCountingCommand(const std::string& name, const std::string& countFile) {
    const std::string dir = testOutputDir() + "/runs";
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const std::string path = dir + "/" + name + ".sh";
    // A count left by an earlier run would read as frames of this one.
    std::filesystem::remove(countFile, ignored);
    std::ofstream out(path);
    // A sanitizer build wants its own runtime first among the libraries;
    // it is told to accept the preloaded one. Libraries the test preloads
    // as well (through the program's environment) stay preloaded.
    out << "#!/bin/sh\n"
        << "export LD_PRELOAD='" << PYRELUX_SWAP_TIMER << "'\"${LD_PRELOAD:+:$LD_PRELOAD}\"\n"
        << kCountSetting << countFile << "'\n"
        << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"\n"
        << "exec '" << demoBinaryPath() << "' \"$@\"\n";
    out.close();
    chmod(path.c_str(), 0755);
    return path;
}

std::string countFileOf(const std::string& command) {
    std::ifstream in(command);
    std::string line;
    // Not a script (the built program itself): no need to read on.
    if (!std::getline(in, line) || line.rfind("#!", 0) != 0) return "";
    const std::string setting = kCountSetting;
    while (std::getline(in, line)) {
        if (line.rfind(setting, 0) == 0 && line.size() > setting.size() && line.back() == '\'')
            return line.substr(setting.size(), line.size() - setting.size() - 1);
    }
    return "";
}

long presentedFrames(const std::string& countFile) {
    struct stat s {};
    return stat(countFile.c_str(), &s) == 0 ? static_cast<long>(s.st_size / sizeof(int64_t)) : 0;
}

int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::optional<int64_t> frameTime(const std::string& countFile, long index) {
    std::ifstream in(countFile, std::ios::binary);
    int64_t ns = 0;
    if (index < 0 || !in.seekg(static_cast<std::streamoff>(index * sizeof ns)) ||
        !in.read(reinterpret_cast<char*>(&ns), sizeof ns))
        return std::nullopt;
    return ns;
}

std::string lastFrameAges(const std::string& countFile, int most) {
    std::ifstream in(countFile, std::ios::binary);
    std::vector<int64_t> times;
    int64_t ns = 0;
    while (in.read(reinterpret_cast<char*>(&ns), sizeof ns)) times.push_back(ns);
    const int64_t nowNs = monotonicNanoseconds();
    std::ostringstream out;
    for (int i = 0; i < most && i < static_cast<int>(times.size()); ++i)
        out << (i ? " " : "") << (nowNs - times[times.size() - 1 - i]) / 1e9;
    return out.str();
}

}  // namespace e2e
