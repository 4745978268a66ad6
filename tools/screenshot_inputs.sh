# shellcheck shell=bash
# require_screenshot_inputs SCRIPT BUILD-DIR: stops SCRIPT unless Xvfb,
# ImageMagick's convert, the screenshot tool and the four images are there.
# Sourced by the scripts that make pictures from the screenshot tool.
require_screenshot_inputs() {
    local script=$1 build_dir=$2 tool file
    for tool in Xvfb convert; do
        command -v "$tool" > /dev/null || { echo "$script: needs $tool" >&2; exit 1; }
    done
    for file in pyrelux_screenshot font.bmp smoke128.bmp earth_256.bmp moon_merc_256.bmp; do
        [ -e "$build_dir/$file" ] || { echo "$script: $build_dir has no $file" >&2; exit 1; }
    done
}
