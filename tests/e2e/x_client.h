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

// Whether the window's _NET_WM_STATE, which a window manager keeps, holds
// the named state (such as "_NET_WM_STATE_FULLSCREEN").
bool hasWindowState(Display* display, unsigned long window, const char* stateAtom);
// Whether the window's WM_STATE, which a window manager sets, says Iconic.
bool wmStateIconic(Display* display, unsigned long window);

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
    bool connected() const { return display_ != nullptr; }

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
    // One window's own contents: on XWayland, whose root window holds
    // nothing of what the compositor shows.
    Image captureWindow(unsigned long window);

    // Presses and releases the key that yields keysym (with Shift when the
    // keysym sits on the shifted level), after giving the window the focus.
    bool tapKey(unsigned long window, unsigned long keysym);
    // Presses or releases a key without Shift handling (arrow keys).
    bool setKey(unsigned long window, unsigned long keysym, bool down);
    // Moves the pointer to screen position (x, y).
    void movePointer(int x, int y);

    // Input as fast as the connection takes it, to whichever window has the
    // keyboard focus (without a window manager, the one under the pointer):
    // no focus change and no pause. flush() hands what was queued to the
    // server and waits until it has taken it.
    bool giveFocus(unsigned long window);
    void queueTap(unsigned long keysym);  // with Shift where keysym needs it
    // A tap as queueTap gives it, sent only once the window is viewable and
    // holds the keyboard focus (or the focus follows the pointer and the
    // pointer is in the window), as a user's key finds the window the window
    // manager focused. A window manager that reframes a window (metacity
    // when it leaves or enters full screen) unmaps it for a moment, and a
    // key in that moment goes to the root window. False, with nothing sent,
    // if the window did not hold the focus within timeoutSeconds.
    bool tapWhenFocused(unsigned long window, unsigned long keysym, double timeoutSeconds);
    // Presses or releases a key, as a held key starts and ends.
    void queueKey(unsigned long keysym, bool down);
    void queueClick(unsigned int button);
    void flush();

    // What the test's own connection sees of a window once watched: the key
    // presses delivered to it and its configure notifications (each change
    // of size, position or stacking); and the key presses that went to the
    // root window instead, as they do on a server whose focus follows the
    // pointer while the pointer is outside every window.
    bool watch(unsigned long window);
    struct SeenEvents {
        int keyPresses = 0;  // of the key that yields the keysym asked for
        int configures = 0;
        int pressesOnRoot = 0;  // of any key
    };
    // The events that arrived since the last call.
    SeenEvents takeEvents(unsigned long window, unsigned long keysym);
    // The window the root's _NET_SUPPORTING_WM_CHECK names (0 if none), and
    // whether a window exists on the server.
    unsigned long windowManagerCheck();
    bool windowExists(unsigned long window);
    // True when the window's _NET_WM_STATE, as a window manager sets it,
    // holds _NET_WM_STATE_FULLSCREEN.
    bool fullScreenState(unsigned long window);
    // "pointer at X, Y" on the screen, for failure messages.
    std::string describePointer();
    // True once a window manager has taken the window: it sets WM_STATE on
    // the windows it manages.
    bool managed(unsigned long window);

    // For a failure's dump. The keyboard focus as the server has it:
    // "None", "PointerRoot", or the window's id with its name and geometry
    // where it has them.
    std::string describeFocus();
    // What the server holds of a window: its geometry on the screen, map
    // state, the atoms of _NET_WM_STATE and WM_STATE's state, one a line;
    // "gone" when the window no longer exists.
    std::string describeWindowState(unsigned long window);

    // X protocol errors seen so far (they are recorded, not fatal).
    static int errorCount();

    // What desktops do to hide a window and show it again. Each is false
    // when the server refused it.
    bool unmapWindow(unsigned long window);
    bool mapWindow(unsigned long window);
    // Asks the window manager to minimise the window (WM_CHANGE_STATE to
    // Iconic), and to bring it back with the focus (_NET_ACTIVE_WINDOW).
    bool iconifyWindow(unsigned long window);
    bool activateWindow(unsigned long window);
    // Marks a window that stays mapped as a window manager that keeps
    // minimised windows mapped does (mutter): _NET_WM_STATE holding only
    // _NET_WM_STATE_HIDDEN or nothing, WM_STATE Iconic or Normal.
    bool setHiddenMarks(unsigned long window, bool netWmHidden, bool iconic);
    // A window of one colour (0xRRGGBB) that asks the window manager for
    // full screen before it is mapped; its id, or 0.
    unsigned long openFullScreenCover(unsigned long colour);
    // A mapped window of the screen's default visual at that place, as a
    // screensaver's host makes one; its id, or 0. And its new size.
    unsigned long openPlainWindow(int x, int y, int width, int height);
    bool resizeWindow(unsigned long window, int width, int height);
    // A pixmap's id: a resource that is not a window.
    unsigned long makePixmap();
    bool destroyWindow(unsigned long window);
    // Moves the window into a new mapped window over the whole screen, as a
    // tiling window manager's workspace holds its windows: unmapping that
    // parent leaves the window mapped but not viewable, with no event of its
    // own. The parent's id, or 0.
    unsigned long reparentIntoNewParent(unsigned long window);

private:
    bool focus(unsigned long window);

    Display* display_ = nullptr;
};

// The keysym of a printable ASCII character ("?" gives XK_question).
unsigned long keysymOf(char c);
extern const unsigned long kKeyEscape;
extern const unsigned long kKeyLeft, kKeyRight, kKeyUp, kKeyDown;

}  // namespace e2e
