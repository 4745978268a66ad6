// Whether the program's window is in the state its full-screen key names,
// judged as each desktop shows it: on the bare server and under twm by its
// size alone, under openbox by the state the manager keeps for it.
#pragma once
#include <string>

#include "demo_fixture.h"

namespace e2e {

// Full screen is the screen's size (and, under a window manager, its
// full-screen state); windowed is 512 x 512 on the bare server and under
// twm, and anything not full screen under openbox, which places and sizes
// the window itself.
bool inWindowMode(XClient& client, unsigned long window, Desktop desktop, bool fullScreen);
// Polls until the window is in the mode or timeoutSeconds have passed.
bool waitForWindowMode(XClient& client, unsigned long window, Desktop desktop, bool fullScreen,
                       double timeoutSeconds);
// "1024 x 768, full-screen state" and the like, for failure messages.
std::string describeWindow(XClient& client, unsigned long window);

// The full-screen key toggles from full screen, where the program starts.
inline bool fullScreenAfter(int presses) { return presses % 2 == 0; }

}  // namespace e2e
