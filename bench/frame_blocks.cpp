// Blocks of real and of empty frames, timed on the monotonic clock; each
// block ends with glFinish so that its work is done inside its own time.
#include "bench/frame_blocks.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include "bench/bench_clock.h"
#include "tools/screenshot/demo_run.h"

double timeRealFrames(uint32_t& clockMs, int frames) {
    const double start = monotonicSeconds();
    for (int i = 0; i < frames; ++i) {
        demorun::renderAt(clockMs);
        glutSwapBuffers();
        clockMs += demorun::kDefaultStepMs;
    }
    glFinish();
    return monotonicSeconds() - start;
}

double timeEmptyFrames(int frames) {
    const double start = monotonicSeconds();
    for (int i = 0; i < frames; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glutSwapBuffers();
    }
    glFinish();
    return monotonicSeconds() - start;
}
