// Reads a window's map state, _NET_WM_STATE and WM_STATE, the three things
// besides its own map and visibility events that tell whether it is seen.
#include "platform/x_window_shown.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace pyrelux {
namespace {

// A window manager lists few states; more than this is not looked at.
constexpr long kMostStates = 64;

// The 32-bit items of a window property of the given type, handed to use;
// false when the property is missing or of another type.
template <typename Use>
bool withProperty(Display* display, unsigned long window, Atom property, Atom type, long most, Use use) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, property, 0, most, False, type, &actualType, &format,
                                         &count, &after, &data) == Success &&
                      data != nullptr && actualType == type && format == 32;
    if (read) use(reinterpret_cast<const long*>(data), count);
    if (data) XFree(data);
    return read;
}

bool isIconic(Display* display, unsigned long window) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    bool iconic = false;
    withProperty(display, window, wmState, wmState, 1, [&](const long* state, unsigned long count) {
        iconic = count >= 1 && state[0] == IconicState;
    });
    return iconic;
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
    std::vector<unsigned long> states;
    withProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, kMostStates,
                 [&](const long* atoms, unsigned long count) { states.assign(atoms, atoms + count); });
    return states;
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
