#!/usr/bin/env bash
# Installs what is missing, builds, and starts the demo in the folder that
# holds its images. Its arguments go to the program, as GLUT options. Says
# at once, before installing or building, when there is no X display to
# show it on: the one a -display argument names, or else DISPLAY's.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/x_display.sh"

# display_option ARGUMENT...: the display that the program's arguments
# name, as freeglut reads them: the last "-display NAME" (it takes no
# "-display=NAME"). Fails when they name none, or name the empty one, which
# Xlib reads as DISPLAY's.
display_option() {
    local named=""
    while [ $# -gt 0 ]; do
        if [ "$1" = -display ] && [ $# -ge 2 ]; then
            named=$2
            shift
        fi
        shift
    done
    [ -n "$named" ] && echo "$named"
}

# require_display ARGUMENT...: the display the program will open answers,
# or the user is told and the command ends. Asked before installing, from
# what a new machine already has, and again once the X tools are installed,
# before anything is built.
require_display() {
    local named
    if named="$(display_option "$@")"; then
        display_answers_on "$named" && return
        explain_no_display "$named"
    else
        display_answers && return
        explain_no_display
    fi
    exit 1
}

require_display "$@"
bash "$here/install_packages.sh" build
require_display "$@"
source "$here/presets.sh"
cd "$pyrelux_root"
configure_preset run
cmake --build --preset run -j "$(nproc)"
cd "$(preset_folder run)"
exec ./pyrelux "$@"
