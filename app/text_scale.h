// The text scale for HiDPI screens: from --scale, else GDK_SCALE, else the
// X server's Xft.dpi, else 1. Read once at start, before the first frame.
#pragma once

#include <X11/Xlib.h>

constexpr int kMostTextScale = 8;    // --scale and GDK_SCALE
constexpr int kMostDpiScale = 4;     // what Xft.dpi alone may ask for
constexpr double kBaseDpi = 96.0;    // the dpi of scale 1

// The scale that Xft.dpi in an X resource string asks for: dpi / 96 rounded
// half up, kept within 1 to 4; 0 when the string has no usable Xft.dpi.
int xftDpiScale(const char* resources);
// The first set and valid of: the option's scale (0: not given), the
// GDK_SCALE text (nullptr: unset), the resource string's Xft.dpi; else 1.
int chooseTextScale(int optionScale, const char* gdkScale, const char* resources);
// Sets g_textScale from the option, the environment and the display's
// resource database.
void setTextScale(int optionScale, Display* display);
