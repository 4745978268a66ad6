// libpyrelux_swap_timer.so, loaded with LD_PRELOAD: stands in for
// glXSwapBuffers, calls the real one and then appends the monotonic time
// in nanoseconds (8 bytes) to the file named by PYRELUX_SWAP_LOG. The
// program measured is not changed or rebuilt; each swap is written at once,
// so the record survives the program being ended by a signal. The
// frame-time bench reads the times; the hidden-window tests count the
// frames presented while no screenshot can show them. With PYRELUX_SWAP_SYNC
// set, each swap waits for the X server to take the frame before it is
// written, so that a capture taken once a swap is counted shows that frame
// (left out by default: the round trip would be part of every frame time).
#include <GL/glx.h>
#include <X11/Xlib.h>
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

int logFile() {
    static int fd = [] {
        const char* path = std::getenv("PYRELUX_SWAP_LOG");
        return path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    return fd;
}

bool syncEachSwap() {
    static const bool sync = std::getenv("PYRELUX_SWAP_SYNC") != nullptr;
    return sync;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    if (SwapBuffers real = realSwap()) real(display, drawable);
    if (syncEachSwap()) XSync(display, False);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ns = static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    if (logFile() >= 0 && write(logFile(), &ns, sizeof ns) != static_cast<ssize_t>(sizeof ns)) {
        // A short write loses one frame's time; the program runs on.
    }
}
