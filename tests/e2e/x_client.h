// The test's own connection to its X server: the server's list of top-level
// windows, their names and geometry, screenshots of the root window, and
// real input through the XTest extension.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "screenshot.h"

typedef struct _XDisplay Display;

namespace e2e {

struct WindowInfo {
    unsigned long id = 0;
    std::string name;  // WM_NAME, or _NET_WM_NAME when that is missing
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
};

class XClient {
public:
    XClient() = default;
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;
    ~XClient();

    // Connects, retrying until timeoutSeconds; false if it never succeeds.
    bool connect(const std::string& display, double timeoutSeconds);
    void disconnect();

    int screenWidth() const;
    int screenHeight() const;

    // The windows the programs on the server opened, in stacking order:
    // the children of the root window, or under a window manager the
    // program windows inside its frames, without the window by which it
    // announces itself. Positions are on the screen.
    std::vector<WindowInfo> topLevelWindows();
    std::optional<WindowInfo> window(unsigned long id);

    // The whole screen as the server holds it.
    Image captureScreen();

    // Presses and releases the key that yields keysym (with Shift when the
    // keysym sits on the shifted level), after giving the window the focus.
    bool tapKey(unsigned long window, unsigned long keysym);
    // Presses or releases a key without Shift handling (arrow keys).
    bool setKey(unsigned long window, unsigned long keysym, bool down);
    // Moves the pointer to screen position (x, y).
    void movePointer(int x, int y);

    // X protocol errors seen so far (they are recorded, not fatal).
    static int errorCount();

private:
    bool focus(unsigned long window);

    Display* display_ = nullptr;
};

// The keysym of a printable ASCII character ("?" gives XK_question).
unsigned long keysymOf(char c);
extern const unsigned long kKeyEscape;
extern const unsigned long kKeyLeft, kKeyRight, kKeyUp, kKeyDown;

}  // namespace e2e
