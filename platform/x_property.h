// Reading a window property of 32-bit items (atoms, windows, cardinals),
// the form every property the program reads from a window manager has.
#pragma once

#include <vector>

typedef struct _XDisplay Display;

namespace pyrelux {

// The first `most` items of the window's property, when it has the given
// type and 32-bit format; empty when it is missing or of another kind.
std::vector<unsigned long> readXProperty32(Display* display, unsigned long window, unsigned long property,
                                           unsigned long type, long most);

}  // namespace pyrelux
