// The table of desktops: one row each, read by the sessions, the judges of
// the window's mode and the names of the tests.
#include "desktop.h"

namespace e2e {
namespace {

// The headless wlroots compositors, without input devices or a GPU.
const std::vector<std::string> kWlrootsHeadless = {"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                                                   "WLR_RENDERER=pixman"};

// twm places each new window where the user clicks, with the server
// grabbed until then; the tests' own twmrc lets it place them itself, and
// binds its delete to a key for the close test. twm's default fonts are
// core fonts that a server without xfonts-base lacks (twm then exits at
// once); "fixed" is built into every X server.
constexpr const char* kTwmConfig =
    "RandomPlacement\n"
    "UsePPosition \"on\"\n"
    "TitleFont \"fixed\"\n"
    "ResizeFont \"fixed\"\n"
    "MenuFont \"fixed\"\n"
    "IconFont \"fixed\"\n"
    "IconManagerFont \"fixed\"\n"
    "\"F9\" = : window : f.delete\n";

// i3's stock configuration starts a first-run wizard that takes the
// keyboard; this one only names a font and starts no bar.
constexpr const char* kI3Config = "font pango:monospace 8\n";

// XWayland from the start, the output at the size the tests measure, and
// the client that lets the test in once XWayland runs.
constexpr const char* kSwayConfig =
    "xwayland force\n"
    "output HEADLESS-1 mode 1024x768\n"
    "exec {ready}\n";

const DesktopTraits kDesktops[] = {
    {Desktop::Bare, "Bare", "the bare X server, without a window manager", false, false, Windowed::Exact512,
     CloseBy::None, false, {}, {}, ""},
    {Desktop::Openbox, "Openbox", "openbox", false, true, Windowed::Exact512, CloseBy::NetCloseWindow, true,
     {"openbox", "--sm-disable"}, {}, ""},
    {Desktop::Twm, "Twm", "twm, without the freedesktop hints", false, false, Windowed::Exact512,
     CloseBy::TwmDeleteKey, true, {"twm", "-f", kConfigWord}, {}, kTwmConfig},
    // mutter, metacity and xfwm4 want a session bus.
    {Desktop::MutterX11, "MutterX11", "GNOME's mutter as the X11 window manager", false, true, Windowed::Exact512,
     CloseBy::NetCloseWindow, true, {"dbus-run-session", "--", "mutter", "--x11", "--replace"}, {}, ""},
    // KWin composites, with the software renderer here.
    {Desktop::KWin, "KWin", "KDE's kwin_x11", false, true, Windowed::Exact512, CloseBy::NetCloseWindow, true,
     {"dbus-run-session", "--", "kwin_x11", "--replace"}, {}, ""},
    {Desktop::Xfwm4, "Xfwm4", "Xfce's xfwm4", false, true, Windowed::Exact512, CloseBy::NetCloseWindow, true,
     {"dbus-run-session", "--", "xfwm4", "--replace"}, {}, ""},
    {Desktop::Metacity, "Metacity", "metacity", false, true, Windowed::Exact512, CloseBy::NetCloseWindow, true,
     {"dbus-run-session", "--", "metacity", "--replace"}, {}, ""},
    {Desktop::I3, "I3", "the i3 tiling window manager", false, true, Windowed::Tile, CloseBy::NetCloseWindow,
     false, {"i3", "-c", kConfigWord}, {}, kI3Config},
    {Desktop::IceWM, "IceWM", "icewm", false, true, Windowed::Exact512, CloseBy::NetCloseWindow, true, {"icewm"},
     {}, ""},
    // sway shows the window in its tile, under a title bar; the X window
    // has the tile's size or still the output's.
    {Desktop::Sway, "Sway", "sway, a tiling Wayland compositor, through XWayland", true, true, Windowed::TileOrOutput,
     CloseBy::SwayKill, false, {"sway", "--config", kConfigWord}, kWlrootsHeadless, kSwayConfig},
    // Headless with a virtual monitor of the tests' size; the client it
    // runs lets the test in and stays, for mutter ends with it.
    {Desktop::MutterWayland, "MutterWayland", "GNOME's mutter as a headless Wayland compositor, through XWayland",
     true, true, Windowed::Exact512, CloseBy::NetCloseWindow, true,
     {"dbus-run-session", "--", "mutter", "--headless", "--wayland", "--virtual-monitor", "1024x768",
      "--wayland-display", kWaylandWord, "--", kReadyWord, "stay"},
     {}, ""},
    // A kiosk: one output (1280 x 720 headless), every window maximised,
    // no close, no minimise; it ends with its client.
    {Desktop::Cage, "Cage", "the cage kiosk, a Wayland compositor, through XWayland", true, true,
     Windowed::StateOnly, CloseBy::None, false, {"cage", "--", kReadyWord, "stay"}, kWlrootsHeadless, ""},
};

}  // namespace

const DesktopTraits& traitsOf(Desktop desktop) {
    for (const DesktopTraits& traits : kDesktops) {
        if (traits.desktop == desktop) return traits;
    }
    return kDesktops[0];
}

std::vector<Desktop> allDesktops() {
    std::vector<Desktop> all;
    for (const DesktopTraits& traits : kDesktops) all.push_back(traits.desktop);
    return all;
}

std::vector<Desktop> desktopsWhere(bool (*wanted)(const DesktopTraits&)) {
    std::vector<Desktop> chosen;
    for (const DesktopTraits& traits : kDesktops) {
        if (wanted(traits)) chosen.push_back(traits.desktop);
    }
    return chosen;
}

void PrintTo(Desktop desktop, std::ostream* out) { *out << traitsOf(desktop).words; }

std::string desktopName(const ::testing::TestParamInfo<Desktop>& info) { return traitsOf(info.param).name; }

}  // namespace e2e
