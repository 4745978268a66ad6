// What the drawing code and the start of the scene ask of the window that
// shows them, filled in by the host that runs the program: GLUT's window
// (the default), or a window of someone else's (app/saver_host.h). The
// frame driver, the scene and the overlays are the same code for both.
#pragma once

struct Host {
    // After a frame is drawn: the swap, and what the host notes of it.
    void (*presentFrame)();
    // The window's size in pixels, for text laid out from its top.
    int (*windowWidth)();
    int (*windowHeight)();
    void (*warpPointer)(int x, int y);
    void (*hideCursor)();
    // Registers the keyboard and mouse callbacks, where the host has input.
    void (*startInput)();
};

// The host in use; GLUT's until another is set.
const Host& host();
void setHost(const Host& host);
