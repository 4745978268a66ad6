// The one reader of 32-bit window properties.
#include "platform/x_property.h"

#include <X11/Xlib.h>

namespace pyrelux {

// A single request from offset 0 fetches the items; a longer property is cut at `most` without
// notice, since `after` is not looked at.
std::vector<unsigned long> readXProperty32(Display* display, unsigned long window, unsigned long property,
                                           unsigned long type, long most) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, most, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && actualType == type && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        // `count` is in items, not bytes, so stepping by long stays right where a long has 64
        // bits.
        items.assign(values, values + count);
    }
    // Outside the check above, because a property of another type can still leave a buffer to
    // free.
    if (data != nullptr) XFree(data);
    return items;
}

}  // namespace pyrelux
