// The frame clock's globals and the counter-to-milliseconds conversion.
#include "app/frame_clock.h"

#include "platform/perf_counter.h"

int64_t g_counterFrequency = 0;
int64_t g_startCounter = 0;
uint32_t g_elapsedMs = 0;
float g_seconds = 0.0f;
double g_prevSeconds = 0.0;
float g_frameDelta = 0.0f;
float g_fade = 1.0f;
int g_framesThisSecond = 0;
double g_nextSecond = 1.0;
int g_framesPerSecond = 30;
int g_exitStartTime = 0;
int g_helpShown = 0;
int g_cameraPaused = 0;

int64_t elapsedMilliseconds() {
    // A counter without a tick rate cannot measure time; the clock then
    // stands at 0 rather than dividing by zero.
    if (g_counterFrequency <= 0) return 0;
    int64_t now = 0;
    pyrelux::QueryPerformanceCounter(&now);
    return (now - g_startCounter) * 1000 / g_counterFrequency;
}
