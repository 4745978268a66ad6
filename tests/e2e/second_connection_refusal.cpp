// Preloaded into the program: the first X connection it opens (GLUT's) is
// made as usual, every later one is refused, as a server that has reached
// its limit of clients refuses it.
#include <X11/Xlib.h>
#include <dlfcn.h>

extern "C" Display* XOpenDisplay(const char* name) {
    static auto real = reinterpret_cast<Display* (*)(const char*)>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    static int opened = 0;
    if (opened++ > 0) return nullptr;
    return real(name);
}
