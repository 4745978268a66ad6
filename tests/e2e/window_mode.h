// Whether the program's window is in the state its full-screen key names,
// judged as each desktop shows it: without the freedesktop hints (the bare
// server, twm) by its size alone, elsewhere also by the state the window
// manager keeps for it; windowed as the desktop's row of the table says.
#pragma once
#include <string>

#include "demo_fixture.h"

namespace e2e {

// Full screen is the screen's size (and the full-screen state where the
// desktop keeps it); windowed is 512 x 512, the tiling's window or, in a
// kiosk, the output's size without the full-screen state.
bool inWindowMode(XClient& client, unsigned long window, Desktop desktop, bool fullScreen);
// The same judged of a shape the window passed through (window_history.h),
// by the part it holds: its size at a configure, its state at a new
// _NET_WM_STATE.
bool shapeInWindowMode(const WindowHistory::Shape& shape, const XClient& client, Desktop desktop,
                       bool fullScreen);
// Polls until the window is in the mode or timeoutSeconds have passed.
bool waitForWindowMode(XClient& client, unsigned long window, Desktop desktop, bool fullScreen,
                       double timeoutSeconds);
// "1024 x 768, full-screen state" and the like, for failure messages.
std::string describeWindow(XClient& client, unsigned long window);

// The full-screen key toggles from full screen, where the program starts.
inline bool fullScreenAfter(int presses) { return presses % 2 == 0; }

}  // namespace e2e
