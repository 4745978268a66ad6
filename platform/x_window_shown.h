// What the X server and the window manager say of whether a window is on
// the screen: its map state, which is not viewable while an ancestor is
// unmapped (a window manager's workspace that is not shown), and the marks
// by which a window manager that keeps a minimised window mapped tells that
// it is hidden (_NET_WM_STATE_HIDDEN, WM_STATE Iconic).
#pragma once

#include <vector>

typedef struct _XDisplay Display;

namespace pyrelux {

struct XWindowShown {
    bool viewable = true;     // mapped, and every ancestor mapped
    bool hiddenState = false; // _NET_WM_STATE holds _NET_WM_STATE_HIDDEN
    bool iconic = false;      // WM_STATE is IconicState

    bool onScreen() const { return viewable && !hiddenState && !iconic; }
};

// Reads the three from the server over the given connection, for a window
// that exists: a property that is missing or malformed counts as unmarked.
XWindowShown readXWindowShown(Display* display, unsigned long window);
// Whether the window's _NET_WM_STATE holds the state of that name.
bool hasXWindowState(Display* display, unsigned long window, const char* stateName);
// Whether the window has a property of that name.
bool hasXWindowProperty(Display* display, unsigned long window, const char* propertyName);
// The atoms the window's _NET_WM_STATE holds; none when it is missing.
std::vector<unsigned long> readXWindowStates(Display* display, unsigned long window);

}  // namespace pyrelux
