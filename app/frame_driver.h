// One frame of the whole program per display callback, in a fixed order.
#pragma once
#include <cstdint>

// GLUT display callback: samples the clock once, runs the frame, swaps.
void onDisplay();
// The frame itself, driven by g_elapsedMs (tests set it and call this).
void renderFrame();
// Between frames, while none is drawn because no one can see the window:
// ends the program as the frame's exit fade does (GL objects released,
// status 0) once an exit in progress has faded out by this clock reading.
// Nothing happens before that, and without an exit in progress.
void finishExitBetweenFrames(uint32_t elapsedMs);
// The first clock reading at which an exit in progress has faded out, or 0
// without one: when to call finishExitBetweenFrames.
uint32_t exitFadeEndMs();
// The jittering title of the first ten seconds.
void drawTitleSplash(const char* text, int16_t x, int16_t y, float size, float alpha);
// The title's opacity at a time in seconds: 1 - sqrt(t / 10).
float titleAlpha(float seconds);
