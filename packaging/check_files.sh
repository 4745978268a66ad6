#!/usr/bin/env bash
# Judges the desktop files of packaging/ with Debian's own tools and fails
# on any complaint:
#  - desktop-file-validate on pyrelux.desktop must print nothing;
#  - the manual page must format with no warning from groff (-ww) or man,
#    and lexgrog must find its NAME line;
#  - every icon must be a PNG of the size its hicolor folder names.
# Usage: bash packaging/check_files.sh. Needs desktop-file-utils, groff,
# man-db and file; it installs nothing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
status=0

complain() { echo "check_files.sh: $*" >&2; status=1; }

# must_be_silent WHAT COMMAND...: the command must succeed and print nothing.
must_be_silent() {
    local what=$1
    shift
    local said
    if ! said="$("$@" 2>&1 > /dev/null)"; then
        complain "$what failed: $said"
    elif [ -n "$said" ]; then
        complain "$what: $said"
    fi
}

said="$(desktop-file-validate "$here/pyrelux.desktop" 2>&1)" || complain "desktop-file-validate failed"
[ -z "$said" ] || complain "desktop-file-validate: $said"

must_be_silent "groff -man -ww" groff -man -Tutf8 -ww -z "$here/pyrelux.6"
must_be_silent "man --warnings" env MANWIDTH=80 man --warnings -l "$here/pyrelux.6"
lexgrog "$here/pyrelux.6" > /dev/null 2>&1 || complain "lexgrog finds no NAME line in pyrelux.6"

for size in 16 22 24 32 48 64 128 256; do
    icon="$here/icons/hicolor/${size}x${size}/apps/pyrelux.png"
    if [ ! -f "$icon" ]; then
        complain "no icon $icon"
    elif ! file -b "$icon" | grep -q "^PNG image data, $size x $size,"; then
        complain "$icon is not a ${size}x${size} PNG: $(file -b "$icon")"
    fi
done

[ "$status" -eq 0 ] && echo "check_files.sh: desktop entry, manual page and icons pass"
exit "$status"
