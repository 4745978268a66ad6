// A window's frames: the ancestors a window manager or a workspace puts
// around it, whose unmapping hides the window without an event of its own.
#pragma once

typedef struct _XDisplay Display;

namespace pyrelux {

// Selects the event mask on each of the window's ancestors below the root,
// over the given connection. A window that goes meanwhile ends the walk.
void selectOnAncestors(Display* display, unsigned long window, long mask);

}  // namespace pyrelux
