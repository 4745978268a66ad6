// libpyrelux_x_round_trips.so, loaded with LD_PRELOAD: counts the X replies
// the process waits for, inside its GLUT display callback and outside it.
//
// A reply waited for is a round trip to the X server: the caller blocks
// until the server has answered, and a program that does it now and then
// wakes the server and itself for nothing. Xlib waits for every reply
// through libxcb's xcb_wait_for_reply64 (xcb_wait_for_reply in older
// versions, and in the reply functions of libxcb's own protocol code),
// XSync included; those calls go through the PLT, so the definitions here
// come first. Xlib asks again for the reply it read last before it waits
// for the next one; that answer is already in, nothing is waited for, so a
// wait for the same request as the connection's last one is not counted
// again. A frame may wait for replies of its own (a window-size query,
// the software renderer's image put), so the count inside the display
// callback is kept apart: glutDisplayFunc is wrapped so that the callback
// runs between two marks.
//
// The counts live in the file named by PYRELUX_X_ROUND_TRIPS: two 64-bit
// counters (inside the display callback, then outside it), mapped shared,
// so that a test reads them at any moment by reading the file, without
// signalling the program or waiting for it to end. Without the variable, or
// when the file cannot be made, nothing is counted and the calls pass on.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {

struct Counts {
    uint64_t insideDisplay;
    uint64_t outsideDisplay;
};

Counts* counts() {
    static Counts* mapped = [] () -> Counts* {
        const char* path = std::getenv("PYRELUX_X_ROUND_TRIPS");
        if (path == nullptr) return nullptr;
        const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return nullptr;
        void* at = MAP_FAILED;
        if (ftruncate(fd, sizeof(Counts)) == 0)
            at = mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return at == MAP_FAILED ? nullptr : static_cast<Counts*>(at);
    }();
    return mapped;
}

// The file exists, with both counts 0, from the program's start on.
__attribute__((constructor)) void makeCountFile() { counts(); }

// Depth of display callbacks running on this thread: a reply waited for by
// another thread meanwhile is not the frame's.
thread_local int t_inDisplay = 0;

// Whether a wait for this request is a new one on the connection: not the
// request the connection's last counted wait was for. A program has a few
// connections; beyond these every wait counts.
bool newWait(const xcb_connection_t* connection, uint64_t request) {
    constexpr int kConnections = 8;
    static std::mutex lock;
    static const xcb_connection_t* connections[kConnections] = {};
    static uint64_t lastRequest[kConnections] = {};
    std::lock_guard<std::mutex> guard(lock);
    for (int i = 0; i < kConnections; ++i) {
        if (connections[i] == nullptr) connections[i] = connection;
        if (connections[i] != connection) continue;
        const bool fresh = lastRequest[i] != request;
        lastRequest[i] = request;
        return fresh;
    }
    return true;
}

void countReply(const xcb_connection_t* connection, uint64_t request) {
    Counts* c = counts();
    if (c == nullptr || !newWait(connection, request)) return;
    __atomic_fetch_add(t_inDisplay > 0 ? &c->insideDisplay : &c->outsideDisplay, 1, __ATOMIC_RELAXED);
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using DisplayCallback = void (*)();
// The program's display callback; the program has one window.
DisplayCallback g_display = nullptr;

void markedDisplay() {
    ++t_inDisplay;
    if (g_display != nullptr) g_display();
    --t_inDisplay;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request,
                                                                            xcb_generic_error_t** e) {
    using Wait = void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
    static const Wait real = next<Wait>("xcb_wait_for_reply");
    countReply(c, request);
    return real(c, request, e);
}

extern "C" __attribute__((visibility("default"))) void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request,
                                                                              xcb_generic_error_t** e) {
    using Wait = void* (*)(xcb_connection_t*, uint64_t, xcb_generic_error_t**);
    static const Wait real = next<Wait>("xcb_wait_for_reply64");
    countReply(c, request);
    return real(c, request, e);
}

extern "C" __attribute__((visibility("default"))) void glutDisplayFunc(DisplayCallback callback) {
    using Register = void (*)(DisplayCallback);
    static const Register real = next<Register>("glutDisplayFunc");
    g_display = callback;
    real(callback != nullptr ? markedDisplay : nullptr);
}
