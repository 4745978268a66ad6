#!/usr/bin/env bash
# The Debian package as Debian's own tools and a packager judge it.
#
#   package_test.sh PACKAGE-FOLDER VERSION APP-ID IMAGE...
#
# PACKAGE-FOLDER holds what package_build made: out/ with the package and
# root/ with it unpacked. Checked: its file name; lintian finds no error and
# no warning; the control fields; the paths of its files, exactly, in
# Debian's games layout; the stripped program, the changelog and copyright
# file; the menu entry and its icons; the manual page. Running the
# installed command is the end-to-end tests' part.
set -euo pipefail
folder=$(cd "$1" && pwd)
version=$2
app_id=$3
shift 3
images=("$@")

fail() { echo "FAIL: $*" >&2; exit 1; }

deb="$folder/out/pyrelux_${version}_$(dpkg --print-architecture).deb"
root="$folder/root"

# field NAME: one field of the package's control file.
field() { dpkg-deb -f "$deb" "$1"; }

check_lintian() {
    lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" 2>&1 ||
        fail "lintian reports errors or warnings"
}

check_control_fields() {
    [ "$(field Package)" = pyrelux ] || fail "Package is $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
    [[ "$(field Maintainer)" =~ ^The\ Pyrelux\ developers\ \<[^@\ ]+@[^@\ ]+\>$ ]] ||
        fail "Maintainer is $(field Maintainer)"
    [ "$(field Description | wc -l)" -ge 3 ] || fail "no extended description"
    # Depends comes from the program's shared libraries: GLUT, GLU and GL.
    local library
    for library in libglut libglu libopengl0 libc6; do
        grep -q "$library" <<< "$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
    done
}

# The files a games package holds: the command in /usr/games, the program
# in /usr/lib/games/pyrelux, the images in /usr/share/games/pyrelux, the
# link to the command beside xscreensaver's programs, and the menu entry,
# the screensaver's settings file and entry, manual page and documents
# where every package has them.
expected_files() {
    local image
    printf '%s\n' usr/games/pyrelux usr/lib/games/pyrelux/pyrelux \
        "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
        usr/libexec/xscreensaver/pyrelux usr/share/xscreensaver/config/pyrelux.xml \
        usr/share/applications/screensavers/pyrelux.desktop \
        usr/share/man/man6/pyrelux.6.gz \
        usr/share/doc/pyrelux/copyright usr/share/doc/pyrelux/changelog.gz
    for image in "${images[@]}"; do
        echo "usr/share/games/pyrelux/$image"
    done
}

# Every file of the package is an expected one or an icon named for the
# id, and every expected one is there.
check_paths() {
    local packaged unexpected missing
    packaged="$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./||; /[^/]$/p' | sort)"
    unexpected="$(comm -23 <(grep -Ev "^usr/share/icons/hicolor/[0-9]+x[0-9]+/apps/$app_id\.png$" <<< "$packaged") \
                           <(expected_files | sort))"
    missing="$(comm -13 <(sort <<< "$packaged") <(expected_files | sort))"
    [ -z "$unexpected" ] || fail "files the package should not hold: $unexpected"
    [ -z "$missing" ] || fail "files the package lacks: $missing"
    local executable
    for executable in usr/games/pyrelux usr/lib/games/pyrelux/pyrelux; do
        [ -x "$root/$executable" ] || fail "/$executable is not executable"
    done
}

check_documents() {
    file "$root/usr/lib/games/pyrelux/pyrelux" | grep -q ', stripped' || fail "the program is not stripped"
    [ "$(zcat "$root/usr/share/doc/pyrelux/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$version" ] ||
        fail "the changelog's version is not $version"
    head -n 1 "$root/usr/share/doc/pyrelux/copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "copyright is not in the machine-readable format"
    grep -q '^License: bitstream-vera' "$root/usr/share/doc/pyrelux/copyright" ||
        fail "copyright lacks the font's licence"
}

# The menu entry validates, starts the packaged command by its full path
# (root's PATH has no /usr/games) and names the packaged icon, whose
# pictures have the sizes their folders say.
check_menu_entry() {
    local entry="$root/usr/share/applications/$app_id.desktop" problems
    problems="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $problems"
    [ -z "$problems" ] || fail "desktop-file-validate: $problems"
    local exec icon
    exec="$(sed -n 's/^Exec=//p' "$entry")"
    icon="$(sed -n 's/^Icon=//p' "$entry")"
    [ "$exec" = /usr/games/pyrelux ] || fail "Exec=$exec does not start /usr/games/pyrelux"
    [ "$icon" = "$app_id" ] || fail "Icon=$icon is not the id $app_id"
    local icons=("$root"/usr/share/icons/hicolor/*/apps/"$icon".png) png size
    [ -f "${icons[0]}" ] || fail "Icon=$icon names no packaged icon"
    for png in "${icons[@]}"; do
        size="$(basename "$(dirname "$(dirname "$png")")")"
        file "$png" | grep -q "PNG image data, ${size/x/ x }," || fail "$png is not $size: $(file -b "$png")"
    done
    [ "${#icons[@]}" -ge 4 ] || fail "only ${#icons[@]} icon sizes"
}

# man renders the page without a warning, the index finds its name, and it
# names the images, what the launcher answers, the screensaver's options
# and its link.
check_man_page() {
    local page="$root/usr/share/man/man6/pyrelux.6.gz" warnings text name
    warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)"
    [ -z "$warnings" ] || fail "man warns: $warnings"
    lexgrog "$page" | grep -q 'pyrelux - ' || fail "lexgrog finds no NAME line in $page"
    text="$(MANWIDTH=80 man -l "$page" 2> /dev/null)"
    for name in "${images[@]}" /usr/share/games/pyrelux DISPLAY --help --version \
        --root --window-id --fps --delay XSCREENSAVER_WINDOW /usr/libexec/xscreensaver/pyrelux; do
        grep -qF -- "$name" <<< "$text" || fail "the manual page does not mention $name"
    done
}

[ -f "$deb" ] || fail "no $(basename "$deb") in $folder/out: $(ls "$folder/out")"
[ "${#images[@]}" -gt 0 ] || fail "no image names given"
check_lintian
check_control_fields
check_paths
check_documents
check_menu_entry
check_man_page
echo "package_test.sh: passed"
