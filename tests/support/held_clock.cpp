// libpyrelux_held_clock.so, loaded with LD_PRELOAD: puts the program's frame
// clock in the hands of a test. It stands in for clock_gettime and answers
// the CLOCK_MONOTONIC readings of the program's own code as the control file
// named by PYRELUX_CLOCK_CONTROL says:
//   hold MS             the clock stands at MS milliseconds;
//   step MS until END   each reading is MS later than the one before, up
//                       to END milliseconds, where the clock then stands:
//                       every frame takes one step, however slow it is;
//   run MS since NS     it reads MS at the monotonic time NS and runs on.
// Milliseconds count from the first such reading, which the program takes
// as its start. Until the file holds one of these lines the clock stands at
// 0; a file that cannot be read or parsed leaves the last setting in force
// (a test replaces it whole, by rename). The clock never steps back.
//
// Only calls made from the main executable are answered so: its frame clock
// (the counter behind the frame driver) is the only one there. freeglut's
// timers, which the window-mode follow-ups and the visibility look run on,
// Mesa's own waits and the start's wait of at most 200 ms for the window's
// windowed size (std::chrono, in libstdc++) call from their own libraries
// and keep real time: held, they would never fire or never end, and the
// program would stop answering its window system instead of showing a
// stopped clock.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

using ClockGettime = int (*)(clockid_t, timespec*);

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerSecond = 1000000000;

ClockGettime realClockGettime() {
    static ClockGettime real = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
    return real;
}

// The address ranges of the main executable's loaded segments; the first
// object dl_iterate_phdr visits is the main program.
struct Segments {
    uintptr_t begin[16] = {};
    uintptr_t end[16] = {};
    int count = 0;
};

int collectMainProgram(dl_phdr_info* info, size_t, void* data) {
    auto* segments = static_cast<Segments*>(data);
    for (int i = 0; i < info->dlpi_phnum && segments->count < 16; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD) continue;
        segments->begin[segments->count] = info->dlpi_addr + header.p_vaddr;
        segments->end[segments->count] = info->dlpi_addr + header.p_vaddr + header.p_memsz;
        ++segments->count;
    }
    return 1;  // the main program only
}

bool fromMainProgram(const void* returnAddress) {
    static const Segments segments = [] {
        Segments s;
        dl_iterate_phdr(collectMainProgram, &s);
        return s;
    }();
    const auto at = reinterpret_cast<uintptr_t>(returnAddress);
    for (int i = 0; i < segments.count; ++i) {
        if (at >= segments.begin[i] && at < segments.end[i]) return true;
    }
    return false;
}

// The test's setting: standing at ms, stepping by ms up to endMs, or
// running from ms at sinceNs.
enum class Mode { Hold, Step, Run };
struct Setting {
    Mode mode = Mode::Hold;
    int64_t ms = 0;
    int64_t endMs = 0;
    int64_t sinceNs = 0;
};

// Reads the control file; false leaves the setting as it was.
bool readSetting(Setting* setting) {
    const char* path = std::getenv("PYRELUX_CLOCK_CONTROL");
    if (!path) return false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[128] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return false;
    long long ms = 0, other = 0;
    if (std::sscanf(text, "run %lld since %lld", &ms, &other) == 2) {
        *setting = {Mode::Run, ms, 0, other};
        return true;
    }
    if (std::sscanf(text, "step %lld until %lld", &ms, &other) == 2) {
        *setting = {Mode::Step, ms, other, 0};
        return true;
    }
    if (std::sscanf(text, "hold %lld", &ms) == 1) {
        *setting = {Mode::Hold, ms, 0, 0};
        return true;
    }
    return false;
}

int64_t nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * kNsPerSecond + t.tv_nsec; }

timespec fromNanoseconds(int64_t ns) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
    t.tv_nsec = static_cast<long>(ns % kNsPerSecond);
    return t;
}

// The program's reading now, real being the monotonic time.
int64_t heldReading(int64_t real) {
    static std::mutex lock;
    static bool started = false;
    static int64_t startNs = 0;
    static int64_t lastNs = 0;
    static Setting setting;
    std::lock_guard<std::mutex> guard(lock);
    if (!started) {
        // The program's start: its clock reads 0 here, whatever the file says.
        started = true;
        startNs = real;
        lastNs = real;
        readSetting(&setting);
        return startNs;
    }
    readSetting(&setting);
    int64_t reading = startNs + setting.ms * kNsPerMs;
    switch (setting.mode) {
        case Mode::Hold: break;
        case Mode::Step: {
            const int64_t end = startNs + setting.endMs * kNsPerMs;
            reading = lastNs + setting.ms * kNsPerMs;
            if (reading > end) reading = end;
            break;
        }
        case Mode::Run: reading += real - setting.sinceNs; break;
    }
    if (reading > lastNs) lastNs = reading;
    return lastNs;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int clock_gettime(clockid_t id, timespec* out) {
    ClockGettime real = realClockGettime();
    if (!real) return -1;
    const int result = real(id, out);
    if (result != 0 || id != CLOCK_MONOTONIC || !fromMainProgram(__builtin_return_address(0))) return result;
    *out = fromNanoseconds(heldReading(nanoseconds(*out)));
    return result;
}
