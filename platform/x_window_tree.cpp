// The walk up a window's ancestors.
#include "platform/x_window_tree.h"

#include <X11/Xlib.h>

#include "platform/x_request_trap.h"

namespace pyrelux {

// Climbs one parent per turn until that parent is the root, so neither the given window nor the
// root gets the mask.
void selectOnAncestors(Display* display, unsigned long window, long mask) {
    for (;;) {
        Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        XRequestTrap trap(display);
        const bool read = XQueryTree(display, window, &root, &parent, &children, &count) != 0;
        if (children != nullptr) XFree(children);
        if (!read || trap.refused() || parent == None || parent == root) return;
        // Replaces any mask this connection had selected on the parent, rather than adding to it.
        XSelectInput(display, parent, mask);
        window = parent;
    }
}

}  // namespace pyrelux
