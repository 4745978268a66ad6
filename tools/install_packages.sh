#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing Pyrelux
# needs and that this machine lacks.
# Usage: install_packages.sh [--print] [build|test|screenshot]
#   --print  install nothing: print the apt-get line that installs what is
#            missing, for someone with root (nothing when nothing is)
set -euo pipefail

print_only=false
if [ "${1:-}" = --print ]; then
    print_only=true
    shift
fi

# x11-utils gives xdpyinfo, which tells whether a display answers; dpkg-dev
# and file are what CPack needs to build the Debian package.
build_packages=(g++ cmake make pkg-config freeglut3-dev libglu1-mesa-dev libgl-dev
                libgl1-mesa-dri libfreetype-dev fonts-dejavu-core libpng-dev x11-utils
                dpkg-dev file)
# lintian, desktop-file-utils and man-db judge the package, the menu entry
# and the manual page; openbox is the window manager the install test runs;
# appstreamcli (appstream) judges the metainfo, which xmllint reads; sway,
# xwayland, wtype and grim make the Wayland session of the end-to-end tests;
# x11-xserver-utils gives xhost and xrandr (the two-monitor tests); and the
# script check runs shellcheck over every shell script; git lists the
# project's files for the script check and the release checks; the
# desktops the end-to-end tests run the program on: twm (no freedesktop
# hints), GNOME's mutter, KDE's kwin_x11, Xfce's xfwm4, metacity, i3, icewm
# and the cage kiosk, with dbus-daemon's dbus-run-session for those that
# want a session bus; imagemagick makes the screenshot command's preview;
# xscreensaver (the daemon and xscreensaver-settings) and xscreensaver-data
# (the folder of the programs' settings files, whose README describes their
# format) are what the screensaver packaging is made for and checked against.
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth xdotool libx11-dev
               libxtst-dev libxfixes-dev clang libclang-rt-dev lintian desktop-file-utils man-db openbox
               appstream libxml2-utils sway xwayland wtype grim x11-xserver-utils shellcheck git
               twm mutter kwin-x11 xfwm4 metacity i3 icewm cage dbus-daemon imagemagick
               xscreensaver xscreensaver-data)

# What tools/make_screenshot.sh adds to the build: a virtual X server and
# ImageMagick, which makes the animated preview.
screenshot_packages=(xvfb imagemagick)

wanted=("${build_packages[@]}")
if [ "${1:-build}" = "test" ]; then
    wanted+=("${test_packages[@]}")
fi
if [ "${1:-build}" = "screenshot" ]; then
    wanted+=("${screenshot_packages[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# The one line to hand to someone with root: apt-get needs fresh package
# lists on a new machine before it can find anything.
install_line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if $print_only; then
    echo "$install_line"
    exit 0
fi

# Without root, sudo must be there and let this user in (asking for the
# password as usual); otherwise the script can only name what to install.
# It is asked to run a command, not to validate ("sudo -v"): a validation
# wants every rule that matches the user to waive the password, so a user
# whose own rule waives it beside group sudo's, as cloud images set users
# up, would be asked for a password they may not have.
as_root=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then
    why=""
    if ! command -v sudo > /dev/null; then
        why="there is no sudo"
    elif ! sudo true; then
        why="sudo did not let it"
    fi
    if [ -n "$why" ]; then
        cat >&2 <<TEXT
install_packages.sh: Pyrelux needs Debian packages that are missing here.
Installing them takes root, which this user ($(id -un)) cannot get ($why).
Ask someone with root to run this one line, then run this command again:
  $install_line
TEXT
        exit 1
    fi
    as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
fi

# apt_get ARGUMENT...: one line for the run; dpkg's and apt's progress goes
# to a log, shown only when the run fails. Errors (stderr) show in full.
apt_get() {
    local log status=0
    log="$(mktemp "${TMPDIR:-/tmp}/pyrelux-apt-XXXXXX")"
    echo "== apt-get $*"
    "${as_root[@]}" apt-get -q "$@" > "$log" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "install_packages.sh: apt-get $1 failed (status $status); its output:" >&2
        cat "$log" >&2
        rm -f "$log"
        exit "$status"
    fi
    rm -f "$log"
}

echo "Installing: ${missing[*]}"
apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
