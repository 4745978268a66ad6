// libe2e_swap_counter.so, loaded into the program with LD_PRELOAD: stands in
// for glXSwapBuffers, calls the real one, then appends one byte to the file
// named by E2E_SWAP_COUNT_FILE. The file's size is the number of frames
// presented, which a test reads from outside while the window cannot be
// seen and no screenshot shows what the program draws.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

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
    const char mark = 1;
    if (countFile() >= 0 && write(countFile(), &mark, 1) != 1) {
        // A lost mark undercounts one frame; the program runs on.
    }
}
