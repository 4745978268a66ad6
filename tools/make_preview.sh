#!/usr/bin/env bash
# Makes docs/preview.gif, four seconds of the demo at 480x360 and 12.5
# frames per second, from frames of the screenshot tool.
#
# The tool starts every run at 0 ms on a fixed seed and advances its clock
# by 16 ms a frame, so each picture here is exactly the frame that a run
# reaches at that moment: 3.200 s, then every 80 ms (five of its frames)
# to 7.120 s, 50 pictures. The start is after the first message has gone
# and while the title still fades. The GIF shows each picture for 8/100 s,
# the same 80 ms, and loops.
#
# Usage, from anywhere: bash tools/make_preview.sh [BUILD_DIR]
# BUILD_DIR (default: build in the repository) must hold pyrelux_screenshot
# and the four images, as made by
#   cmake --build BUILD_DIR --target pyrelux_screenshot demo_images
# Needs xvfb-run (Debian: xvfb, xauth), Mesa's software renderer and
# ImageMagick's convert (Debian: imagemagick). It installs nothing.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build_dir="$(cd "${1:-$here/../build}" && pwd)"
out="$(cd "$here/.." && pwd)/docs/preview.gif"

first_ms=3200
step_ms=80           # five frames of the tool's 16 ms
frame_count=50
size=480x360
delay_cs=8           # GIF delay in hundredths of a second: step_ms

source "$here/screenshot_inputs.sh"
require_screenshot_inputs make_preview.sh "$build_dir"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/pyrelux-preview-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# The frame times in seconds, as the tool takes them, one a line.
for ((i = 0; i < frame_count; i++)); do
    ms=$((first_ms + i * step_ms))
    printf '%d.%03d\n' $((ms / 1000)) $((ms % 1000))
done > "$scratch/times"

# One virtual X server for all the runs, one run after another; the tool
# reads the images from its working directory. The loop is in single
# quotes on purpose: the inner shell expands it, with the size and the
# scratch folder as its $1 and $2.
cd "$build_dir"
# shellcheck disable=SC2016
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    n=0
    while read -r seconds; do
        ./pyrelux_screenshot --time "$seconds" --size "$1" \
            --out "$(printf "%s/frame%03d.png" "$2" "$n")"
        n=$((n + 1))
    done < "$2/times"' make_preview "$size" "$scratch"

# -strip keeps the file free of dates and comments, so the same frames
# always give the same bytes.
convert -delay "$delay_cs" -loop 0 "$scratch"/frame*.png -layers Optimize -strip "$out"
echo "$out: $(stat -c %s "$out") bytes, $frame_count frames"
