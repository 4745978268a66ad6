#!/usr/bin/env bash
# Makes the application icon, packaging/icons/hicolor/<N>x<N>/apps/pyrelux.png
# for N = 16 22 24 32 48 64 128 256, from one frame of the screenshot tool.
#
# The frame is 3.504 s into a run (a whole number of the tool's 16 ms
# frames) at 1024x1024, after four presses of "]" that make the glow and
# the planet larger; the message line and the title stay above the parts
# cut out. The sizes from 48 up show the planet and the moon beside the
# glow; 32 and below are cut closer around the glow alone, so that it
# still reads as a glow on black.
#
# Usage, from anywhere: bash packaging/make_icons.sh [BUILD_DIR]
# BUILD_DIR (default: build in the repository) must hold pyrelux_screenshot
# and the four images, as made by
#   cmake --build BUILD_DIR --target pyrelux_screenshot demo_images
# Needs Xvfb (Debian: xvfb), on which it draws whatever display is set,
# Mesa's software renderer and
# ImageMagick's convert (Debian: imagemagick). It installs nothing.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build_dir="$(cd "${1:-$here/../build}" && pwd)"
icon_root="$here/icons/hicolor"

frame_time=3.504     # seconds; 219 frames of 16 ms
frame_size=1024      # pixels, square
wide_crop=480x480+160+272   # glow, planet and moon
close_crop=300x300+360+362  # the glow alone
close_sizes=(16 22 24 32)
wide_sizes=(48 64 128 256)

source "$here/../tools/screenshot_inputs.sh"
require_screenshot_inputs make_icons.sh "$build_dir"
# shellcheck source-path=SCRIPTDIR source=../tools/x_display.sh
source "$here/../tools/x_display.sh"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/pyrelux-icons-XXXXXX")"
trap 'kill "${virtual_display_pid:-}" 2> /dev/null || true; rm -rf "$scratch"' EXIT
# A screen larger than the square frame, whatever display is set.
start_virtual_display 1280x1280x24

# The tool reads the images from its working directory.
(cd "$build_dir" && LIBGL_ALWAYS_SOFTWARE=1 \
    ./pyrelux_screenshot --time "$frame_time" --size "${frame_size}x${frame_size}" \
    --key ']' --key ']' --key ']' --key ']' --out "$scratch/frame.png")

# write_icon CROP SIZE: no time stamps or other metadata, so that the same
# frame always gives the same bytes.
write_icon() {
    local crop=$1 size=$2
    local out="$icon_root/${size}x${size}/apps/pyrelux.png"
    mkdir -p "$(dirname "$out")"
    convert "$scratch/frame.png" -crop "$crop" +repage -resize "${size}x${size}" \
        -strip -define png:exclude-chunks=date,time "PNG24:$out"
    echo "$out"
}
for size in "${close_sizes[@]}"; do write_icon "$close_crop" "$size"; done
for size in "${wide_sizes[@]}"; do write_icon "$wide_crop" "$size"; done
