// Reads a window's map state, _NET_WM_STATE and WM_STATE, the three things
// besides its own map and visibility events that tell whether it is seen.
#include "platform/x_window_shown.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "platform/x_property.h"

namespace pyrelux {
namespace {

// A window manager lists few states; more than this is not looked at.
constexpr long kMostStates = 64;

bool isIconic(Display* display, unsigned long window) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const std::vector<unsigned long> state = readXProperty32(display, window, wmState, wmState, 1);
    return !state.empty() && state[0] == IconicState;
}

}  // namespace

bool hasXWindowProperty(Display* display, unsigned long window, const char* propertyName) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, XInternAtom(display, propertyName, False), 0, 0, False,
                                         AnyPropertyType, &type, &format, &count, &after, &data) == Success;
    if (data != nullptr) XFree(data);
    return read && type != None;
}

std::vector<unsigned long> readXWindowStates(Display* display, unsigned long window) {
    return readXProperty32(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, kMostStates);
}

bool hasXWindowState(Display* display, unsigned long window, const char* stateName) {
    const Atom wanted = XInternAtom(display, stateName, False);
    const std::vector<unsigned long> states = readXWindowStates(display, window);
    return std::find(states.begin(), states.end(), wanted) != states.end();
}

XWindowShown readXWindowShown(Display* display, unsigned long window) {
    XWindowShown shown;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes)) {
        shown.viewable = attributes.map_state == IsViewable;
    }
    shown.hiddenState = hasXWindowState(display, window, "_NET_WM_STATE_HIDDEN");
    shown.iconic = isIconic(display, window);
    return shown;
}

}  // namespace pyrelux
