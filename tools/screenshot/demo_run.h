// Runs the demo under the caller's control instead of GLUT's main loop: a
// window of a chosen size, the program's own start-up on a fixed seed, and
// frames on a fixed clock, so that the same calls draw the same pictures.
#pragma once
#include <cstdint>

namespace demorun {

// The millisecond count the run starts from; main seeds with the clock's
// first sample, which is this value or close to it.
constexpr uint32_t kStartMs = 0;
// Frame step of a driven run: about 60 frames per second.
constexpr uint32_t kDefaultStepMs = 16;

// Starts the clock and seeds the generator as main does, initialises GLUT
// and opens the double-buffered "Pyrelux" window at width x height. Frames
// come only from the caller: the window's display callback does nothing.
void openWindow(int width, int height);
// initScene, then the window put back to width x height (initScene asks for
// full screen) with no window-system input reaching the program. False if
// the window does not reach that size.
bool startDemo(int width, int height);
// Lets freeglut carry out pending window changes (a key may resize the
// window) and deliver the reshape that follows.
void settleWindow();
// One frame at the given clock reading, not swapped.
void renderAt(uint32_t elapsedMs);
// Frames at fromMs, fromMs + stepMs, ... while below toMs, each swapped.
// Returns the clock reading of the next frame that would follow.
uint32_t runFrames(uint32_t fromMs, uint32_t toMs, uint32_t stepMs);

}  // namespace demorun
