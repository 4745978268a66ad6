#!/usr/bin/env bash
# Installs what is missing, builds, and starts the demo in the folder that
# holds its images. Says at once, before installing or building, when there
# is no X display to show it on.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/build_folders.sh"
source "$here/x_display.sh"

# Before installing: on a new machine the X tools that ask the server
# itself are not there yet, but a display nothing listens on shows already.
# Once installed, they ask the server before anything is built.
if ! display_listening || ! display_answers; then
    explain_no_display
    exit 1
fi
bash "$here/install_packages.sh" build
if ! display_answers; then
    explain_no_display
    exit 1
fi
configure_demo
cmake --build "$demo_build_dir" -j "$(nproc)" --target pyrelux demo_images
cd "$demo_build_dir"
exec ./pyrelux "$@"
