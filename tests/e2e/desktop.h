// The desktops the end-to-end tests run the program on, and in one table
// what each of them is: how its session starts, whether it is Wayland (the
// program then runs on its XWayland display), what the program's f must
// give there, whether it has a close of its own and whether it minimises.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace e2e {

enum class Desktop {
    Bare,
    Openbox,
    Twm,
    MutterX11,
    KWin,
    Xfwm4,
    Metacity,
    I3,
    IceWM,
    Sway,
    MutterWayland,
    Cage,
};

// What the desktop gives the program's 512 x 512 request when f leaves
// full screen.
enum class Windowed {
    // A 512 x 512 client window.
    Exact512,
    // The tiling's window: neither 512 x 512 nor the screen, larger than
    // the request in both directions.
    Tile,
    // The X window keeps the output's size (a kiosk maximises every
    // window): only the full-screen state tells the two modes apart.
    StateOnly,
    // sway draws the window in its tile under a title bar and gives the X
    // window the tile's size, or leaves it the output's when the program's
    // resize request meets sway before its leave of full screen is done
    // (sway answers it with the geometry it is leaving): which one depends
    // only on timing, and both are windowed, without the full-screen state.
    TileOrOutput,
};

// How the desktop closes a window as its user does.
enum class CloseBy {
    None,
    // _NET_CLOSE_WINDOW, as a close button or a task bar sends it.
    NetCloseWindow,
    // twm has no freedesktop hints: its f.delete, bound to a key in the
    // test's own twmrc.
    TwmDeleteKey,
    // sway's kill command, through swaymsg.
    SwayKill,
};

struct DesktopTraits {
    Desktop desktop;
    // An identifier for test names, and the desktop in words.
    const char* name;
    const char* words;
    // The session is a Wayland compositor; the program is on its XWayland.
    bool wayland;
    // The window manager keeps _NET_WM_STATE (the freedesktop hints);
    // without it full screen is judged by the window's size alone.
    bool keepsWindowState;
    Windowed windowed;
    CloseBy close;
    // Iconifies a window that asks for it (WM_CHANGE_STATE).
    bool minimises;
    // The command that starts the window manager or compositor, empty for
    // Bare. The session puts its files in place of these words:
    // kConfigWord (the configuration below, written for the run),
    // kReadyWord (the client that tells the test the session is up) and
    // kWaylandWord (the Wayland display's name).
    std::vector<std::string> command;
    // NAME=VALUE settings the command needs.
    std::vector<std::string> env;
    // The configuration file's text; none when empty.
    const char* config;
};

inline constexpr const char* kConfigWord = "{config}";
inline constexpr const char* kReadyWord = "{ready}";
inline constexpr const char* kWaylandWord = "{wayland}";

const DesktopTraits& traitsOf(Desktop desktop);
// Every desktop of the table, in its order, and those that meet a test.
std::vector<Desktop> allDesktops();
std::vector<Desktop> desktopsWhere(bool (*wanted)(const DesktopTraits&));

// Listings and failures say the desktop in words.
void PrintTo(Desktop desktop, std::ostream* out);
// The desktop's identifier, for test names ("Bare", "Twm").
inline std::string desktopText(Desktop desktop) { return traitsOf(desktop).name; }
// The test name's suffix: the desktop's identifier.
std::string desktopName(const ::testing::TestParamInfo<Desktop>& info);

}  // namespace e2e
