// The window and its GLUT callbacks: size kept by reshape, the idle
// callback, one-time initialisation and the release of GL resources at exit.
#pragma once

extern int g_windowWidth;   // pixels; 0 until the first reshape
extern int g_windowHeight;
extern int g_fullScreen;    // starts 1

// Resets settings, registers input callbacks, sets fixed GL state and
// builds the long-lived resources. Always succeeds.
bool initScene();
// The GL state set once at start (colour material, light model, shading,
// blend and alpha functions, fog parameters); part of initScene.
void setFixedGlState();
// Deletes the starfield list and every texture, just before exit.
void shutdownScene();
void onReshape(int width, int height);
// GLUT idle callback: asks for the next frame. The main loop calls it after
// each pass while the window can be seen (app/window_visibility.h).
void onIdle();
