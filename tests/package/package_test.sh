#!/usr/bin/env bash
# Checks of the Debian package and of the install, as a user gets them.
#
#   package_test.sh contents|launcher|prefix_install BUILD-FOLDER VERSION
#
# contents:       cpack writes pyrelux_VERSION_ARCH.deb; lintian finds no
#                 error; the control fields, the files, the stripped program,
#                 the changelog, the menu entry, its icons and the manual
#                 page are what Debian's own tools accept.
# launcher:       the package's files unpacked into a scratch root; its
#                 launcher answers --help and --version itself and otherwise
#                 starts the program in the data folder with its arguments
#                 unchanged, under a window manager on its own X server.
# prefix_install: cmake --install into a scratch prefix, and the same run.
set -euo pipefail
source "$(dirname "$0")/../../tools/x_display.sh"
check=$1
build=$(cd "$2" && pwd)
version=$3

work="$(mktemp -d "${TMPDIR:-/tmp}/pyrelux-package-XXXXXX")"
server_pids=()
cleanup() {
    for pid in "${server_pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

make_package() {
    (cd "$work" && umask 022 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > cpack.log) ||
        { cat "$work/cpack.log"; fail "cpack failed"; }
    deb="$work/out/pyrelux_${version}_$(dpkg --print-architecture).deb"
    [ -f "$deb" ] || fail "cpack did not write $(basename "$deb"): $(ls "$work/out")"
}

# field NAME: one field of the package's control file.
field() { dpkg-deb -f "$deb" "$1"; }

check_contents() {
    make_package
    lintian --fail-on error --display-info --no-tag-display-limit "$deb" 2>&1 | tee "$work/lintian.log" ||
        fail "lintian reports errors"
    [ "$(field Package)" = pyrelux ] || fail "Package is $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
    [ "$(field Section)" = graphics ] || fail "Section is $(field Section)"
    [[ "$(field Maintainer)" =~ ^The\ Pyrelux\ developers\ \<[^@\ ]+@[^@\ ]+\>$ ]] ||
        fail "Maintainer is $(field Maintainer)"
    [ "$(field Description | wc -l)" -ge 3 ] || fail "no extended description"
    # Depends comes from the program's shared libraries: GLUT, GLU and GL.
    for library in libglut libglu libopengl0 libc6; do
        grep -q "$library" <<< "$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
    done

    local root="$work/root"
    dpkg-deb -x "$deb" "$root"
    local outside
    outside="$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)"
    [ -z "$outside" ] || fail "files outside /usr: $outside"
    for path in usr/bin/pyrelux usr/libexec/pyrelux/pyrelux usr/share/applications/pyrelux.desktop \
                usr/share/man/man6/pyrelux.6.gz usr/share/doc/pyrelux/copyright \
                usr/share/doc/pyrelux/changelog.gz usr/share/pyrelux/font.bmp \
                usr/share/pyrelux/smoke128.bmp usr/share/pyrelux/earth_256.bmp \
                usr/share/pyrelux/moon_merc_256.bmp; do
        [ -f "$root/$path" ] || fail "package lacks /$path"
    done
    file "$root/usr/libexec/pyrelux/pyrelux" | grep -q ', stripped' || fail "the program is not stripped"
    [ "$(zcat "$root/usr/share/doc/pyrelux/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$version" ] ||
        fail "the changelog's version is not $version"
    head -n 1 "$root/usr/share/doc/pyrelux/copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "copyright is not in the machine-readable format"
    grep -q '^License: bitstream-vera' "$root/usr/share/doc/pyrelux/copyright" || fail "copyright lacks the font's licence"

    check_menu_entry "$root/usr"
    check_man_page "$root/usr/share/man/man6/pyrelux.6.gz"
}

# The menu entry validates, starts the installed command and names an
# installed icon whose pictures have the sizes their folders say.
check_menu_entry() {
    local usr=$1 entry="$1/share/applications/pyrelux.desktop"
    local problems
    problems="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $problems"
    [ -z "$problems" ] || fail "desktop-file-validate: $problems"
    local exec icon
    exec="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
    icon="$(sed -n 's/^Icon=//p' "$entry")"
    [ -x "$usr/bin/$exec" ] || fail "Exec=$exec is not an installed command"
    local icons=("$usr"/share/icons/hicolor/*/apps/"$icon".png)
    [ -f "${icons[0]}" ] || fail "Icon=$icon names no installed icon"
    for png in "${icons[@]}"; do
        local size
        size="$(basename "$(dirname "$(dirname "$png")")")"
        file "$png" | grep -q "PNG image data, ${size/x/ x }," || fail "$png is not $size: $(file -b "$png")"
    done
    [ "${#icons[@]}" -ge 4 ] || fail "only ${#icons[@]} icon sizes"
}

# man renders the page without a warning, and the index finds its name.
check_man_page() {
    local page=$1 warnings
    warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)"
    [ -z "$warnings" ] || fail "man warns: $warnings"
    lexgrog "$page" | grep -q 'pyrelux - ' || fail "lexgrog finds no NAME line in $page"
    local text
    text="$(MANWIDTH=80 man -l "$page" 2> /dev/null)"
    for name in font.bmp smoke128.bmp earth_256.bmp moon_merc_256.bmp DISPLAY --help --version; do
        grep -qF -- "$name" <<< "$text" || fail "the manual page does not mention $name"
    done
}

# A private X server with a window manager; sets display.
start_desktop() {
    start_virtual_display || fail "Xvfb did not report its display"
    server_pids+=("$virtual_display_pid")
    display=$DISPLAY
    # openbox announces itself on the root window before it is ready to take
    # windows; the command it runs once started tells when it is.
    local ready="$work/window-manager-ready"
    DISPLAY=$display openbox --sm-disable --startup "touch '$ready'" > /dev/null 2>&1 &
    server_pids+=($!)
    for _ in $(seq 600); do
        [ -e "$ready" ] && return
        sleep 0.1
    done
    fail "openbox did not start on $display"
}

# Sets window to the id of the visible window titled Pyrelux, once mapped.
# Start-up takes well under a second, but a loaded machine running the
# whole suite in parallel can stretch it by far.
wait_for_window() {
    for _ in $(seq 600); do
        local id
        id="$(DISPLAY=$display xdotool search --onlyvisible --name '^Pyrelux$' 2> /dev/null | head -n 1 || true)"
        if [ -n "$id" ]; then window=$id; return; fi
        sleep 0.1
    done
    fail "no Pyrelux window appeared on $display; the program said: $(cat "$work/program.log")"
}

# run_installed BIN-FOLDER DATA-FOLDER PROGRAM: the launcher answers --help and
# --version itself; otherwise the program runs full screen in the data
# folder, takes GLUT's -display from its arguments and ends with status 0
# after Esc; with a display that does not answer, the launcher's status is
# the program's.
run_installed() {
    local bin=$1 data=$2 program=$3 program_status launcher_status
    [ "$("$bin/pyrelux" --version)" = "pyrelux $version" ] || fail "--version says $("$bin/pyrelux" --version)"
    local help
    help="$("$bin/pyrelux" --help)"
    grep -q 'pyrelux(6)' <<< "$help" || fail "--help does not name the manual page"
    grep -q 'Esc' <<< "$help" || fail "--help does not name Esc"

    start_desktop
    # DISPLAY is unset, so only the passed-on -display can find the server.
    env -u DISPLAY LIBGL_ALWAYS_SOFTWARE=1 "$bin/pyrelux" -display "$display" > "$work/program.log" 2>&1 &
    local pid=$!
    wait_for_window
    [ "$(readlink "/proc/$pid/cwd")" = "$(cd "$data" && pwd -P)" ] ||
        fail "the program runs in $(readlink "/proc/$pid/cwd"), not in $data"
    # The window is mapped at GLUT's default size first; the switch to full
    # screen follows through the window manager.
    local geometry
    for _ in $(seq 100); do
        geometry="$(DISPLAY=$display xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')"
        [ "$geometry" = 1024x768 ] && break
        sleep 0.1
    done
    [ "$geometry" = 1024x768 ] || fail "the window is $geometry, not full screen"
    sleep 1
    DISPLAY=$display xdotool key --window "$window" Escape
    local status=0 waited=0
    while kill -0 "$pid" 2> /dev/null && [ "$waited" -lt 150 ]; do sleep 0.1; waited=$((waited + 1)); done
    kill -0 "$pid" 2> /dev/null && { kill "$pid"; fail "the program did not end within 15 s of Esc"; }
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status after Esc"

    local dead=":$((200 + RANDOM % 50))"
    program_status=0; launcher_status=0
    env -u DISPLAY "$program" -display "$dead" > /dev/null 2>&1 || program_status=$?
    env -u DISPLAY "$bin/pyrelux" -display "$dead" > /dev/null 2>&1 || launcher_status=$?
    [ "$program_status" -ne 0 ] || fail "the program exited 0 without a display"
    [ "$launcher_status" -eq "$program_status" ] ||
        fail "the launcher's status $launcher_status is not the program's $program_status"
}

check_launcher() {
    make_package
    dpkg-deb -x "$deb" "$work/root"
    run_installed "$work/root/usr/bin" "$work/root/usr/share/pyrelux" "$work/root/usr/libexec/pyrelux/pyrelux"
    # Started through a link elsewhere, it still finds its own folders.
    mkdir -p "$work/elsewhere"
    ln -s "$work/root/usr/bin/pyrelux" "$work/elsewhere/pyrelux"
    [ "$("$work/elsewhere/pyrelux" --version)" = "pyrelux $version" ] || fail "the linked launcher fails"
}

check_prefix_install() {
    local prefix="$work/prefix with space"
    cmake --install "$build" --prefix "$prefix" > "$work/install.log"
    run_installed "$prefix/bin" "$prefix/share/pyrelux" "$prefix/libexec/pyrelux/pyrelux"
    check_menu_entry "$prefix"
}

case "$check" in
contents) check_contents ;;
launcher) check_launcher ;;
prefix_install) check_prefix_install ;;
*) fail "unknown check $check" ;;
esac
echo "package_test.sh $check: passed"
