// A scope with no GL context current. libglvnd then sends every GL call to
// a function that does nothing, so the benchmarks time the program's own
// work and the bare cost of calling the GL entries, and none of Mesa's.
#pragma once
#include <GL/glx.h>

// Holds no GL context while it lives, and puts the window's back after.
class NoContext {
public:
    NoContext()
        : display_(glXGetCurrentDisplay()),
          drawable_(glXGetCurrentDrawable()),
          context_(glXGetCurrentContext()) {
        glXMakeCurrent(display_, None, nullptr);
    }
    ~NoContext() { glXMakeCurrent(display_, drawable_, context_); }
    NoContext(const NoContext&) = delete;
    NoContext& operator=(const NoContext&) = delete;

private:
    Display* display_;
    GLXDrawable drawable_;
    GLXContext context_;
};
