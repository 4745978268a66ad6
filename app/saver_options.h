// The program's own options: those by which xscreensaver runs it as a
// screensaver (--root, --window-id ID, --fps, --delay MICROSECONDS) and the
// text scale (--scale N), with one leading dash or two. They are taken out
// of the arguments; every other argument goes on to GLUT unchanged.
#pragma once

#include <string>

constexpr long kDefaultDelayUs = 30000;  // microseconds between frames
constexpr long kMostDelayUs = 1000000;
constexpr long kMostScaleOption = 8;  // --scale runs from 1 to this

struct SaverOptions {
    bool root = false;           // draw on XSCREENSAVER_WINDOW, or the root window
    unsigned long windowId = 0;  // draw into this window (0: none asked)
    bool fps = false;            // show the frame-rate readout
    long delayUs = kDefaultDelayUs;
    int textScale = 0;           // --scale N; 0: not given
    std::string error;           // what was wrong, naming the option; empty when all is well

    bool saverMode() const { return root || windowId != 0; }
};

// Reads the program's own options and removes them from argv, argc
// updated; the rest keep their order.
SaverOptions takeSaverOptions(int* argc, char** argv);
// A window id as xscreensaver writes it: hex with 0x, or decimal; 0 when it
// is not one.
unsigned long parseWindowId(const char* text);
