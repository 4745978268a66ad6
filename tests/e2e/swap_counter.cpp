// libe2e_swap_counter.so, loaded into the program with LD_PRELOAD: stands in
// for glXSwapBuffers, calls the real one, then appends the monotonic time in
// nanoseconds (8 bytes) to the file named by E2E_SWAP_COUNT_FILE. The file
// counts the frames presented, which a test reads from outside while the
// window cannot be seen and no screenshot shows what the program draws.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

using SwapBuffers = void (*)(Display*, GLXDrawable);

SwapBuffers realSwap() {
    static SwapBuffers real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    return real;
}

int countFile() {
    static int fd = [] {
        const char* path = std::getenv("E2E_SWAP_COUNT_FILE");
        return path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    return fd;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    if (SwapBuffers real = realSwap()) real(display, drawable);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ns = static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    if (countFile() >= 0 && write(countFile(), &ns, sizeof ns) != static_cast<ssize_t>(sizeof ns)) {
        // A short write loses one frame; the program runs on.
    }
}
