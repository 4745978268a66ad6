// The window system of the program's window for its mode's owner: GLUT's
// requests, and the program's own X requests on GLUT's connection, for the
// window whose GL context is current.
#pragma once

#include "app/window_system.h"

class WindowModeOwner;

class GlutWindowSystem : public WindowSystem {
public:
    // The owner that its ticks go to: GLUT's timers carry a number only.
    void tickTo(WindowModeOwner* owner);
    void enterFullScreen() override;
    void leaveFullScreen() override;
    void askSize(int width, int height) override;
    bool glutCountsFullScreen() override;
    void resizeNow(int width, int height, bool waitForAnswer) override;
    void coverScreen() override;
    void askFullScreenState(bool on) override;
    void markFullScreenState(bool on) override;
    Focus focus() override;
    void takeFocus() override;
    void warpPointer(int x, int y) override;
    bool pointerAt(int x, int y) override;
    WindowShape shape() override;
    bool framesComing() override;
    long nowMs() override;
    void armTick(long delayMs, int token) override;
};

// Starts the owner of the window's mode, and the watch of the window
// manager that it follows: the window gets its windowed size at once, then
// full screen. Call once the window exists, its GL context is current and
// the scene is initialised, before the main loop.
void startWindowMode();
// GLUT's reshape callback: the window's size, then the owner's configure.
void onGlutReshape(int width, int height);
