// Finding a benchmarked program's window by title, and hiding it.
#include "bench/bench_window.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "bench/bench_clock.h"

namespace {

constexpr useconds_t kPollPauseUs = 20000;

// The viewable child of the root with the title, or 0.
Window titledChild(Display* display, const char* title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // Takes the first viewable match, so a second window with the same title is not looked at.
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes;
            if (XFetchName(display, children[i], &name) && name && std::string(name) == title &&
                XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
            // Xlib allocates the name, so it is released for each child, matching or not.
            if (name) XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

Window findTitledWindow(Display* display, const char* title, pid_t program, double timeoutSeconds) {
    const double start = monotonicSeconds();
    // WNOHANG makes waitpid return 0 while the child runs. Once it has exited the call reaps it,
    // so that pid cannot be waited for again; a pid that is not the caller's child gives -1 and
    // ends the search.
    while (monotonicSeconds() - start < timeoutSeconds && waitpid(program, nullptr, WNOHANG) == 0) {
        if (const Window found = titledChild(display, title)) return found;
        usleep(kPollPauseUs);
    }
    return 0;
}

void setMapped(Display* display, Window window, bool mapped) {
    if (mapped) {
        XMapWindow(display, window);
    } else {
        XUnmapWindow(display, window);
    }
    // False keeps events already queued on the connection instead of discarding them.
    XSync(display, False);
}
