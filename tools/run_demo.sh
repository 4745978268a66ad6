#!/usr/bin/env bash
# Installs what is missing, builds, and starts the demo in the folder that
# holds its images. Says at once, before installing or building, when there
# is no X display to show it on.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/x_display.sh"

# Asked before installing, from what a new machine already has, and again
# once the X tools are installed, before anything is built.
require_display() {
    if ! display_answers; then
        explain_no_display
        exit 1
    fi
}

require_display
bash "$here/install_packages.sh" build
require_display
source "$here/presets.sh"
cd "$pyrelux_root"
configure_preset run
cmake --build --preset run -j "$(nproc)"
cd "$(preset_folder run)"
exec ./pyrelux "$@"
