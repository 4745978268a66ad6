#!/usr/bin/env bash
# Makes a picture of the demo where there is no display: a PNG of one
# moment, or with --gif the animated preview, drawn by the screenshot tool
# on a private virtual X server. Installs the Debian packages it needs and
# builds the tool first, so it works on a fresh machine.
#
# Usage: bash tools/make_screenshot.sh [--time T] [--size WxH] [--key K]...
#                                      [--gif] [--build DIR] [--no-install] OUT
#   --time T     seconds into the run (default 6.5); with --gif, where the
#                four seconds of the preview start (default 3.2)
#   --size WxH   picture size (default 1024x768; with --gif 480x360)
#   --key K      a key pressed before the first frame, as the tool takes it
#                (one character, esc or space); repeatable
#   --gif        the animated preview instead of a PNG
#   --build DIR  use this configured build folder instead of configuring
#                build/ as the run command does
#   --no-install install nothing: stop at once when a tool it needs is
#                missing (as its tests run it), naming the install command,
#                or without root and sudo the apt-get line for someone with
#                root
#
# The tool starts every run at 0 ms on a fixed seed and advances its clock
# by 16 ms a frame, so a picture is exactly the frame that a run reaches at
# that moment, and the same options always give the same picture. The
# preview is 50 pictures 80 ms (five of the tool's frames) apart, each shown
# for 8/100 s, looping: from 3.2 s the first message has gone and the title
# still fades.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source-path=SCRIPTDIR source=x_display.sh
source "$here/x_display.sh"

gif_frame_count=50
gif_step_ms=80       # five frames of the tool's 16 ms
gif_delay_cs=8       # GIF delay in hundredths of a second: gif_step_ms

usage() {
    echo "usage: bash tools/make_screenshot.sh [--time T] [--size WxH] [--key K]... [--gif] [--build DIR] [--no-install] OUT" >&2
    exit 2
}

# Sets time, size, keys, gif, build_dir, install and out from the arguments.
parse_arguments() {
    time="" size="" keys=() gif=false build_dir="" install=true out=""
    while [ $# -gt 0 ]; do
        case "$1" in
        --time | --size | --key | --build)
            [ $# -ge 2 ] || usage
            case "$1" in
            --time) time=$2 ;;
            --size) size=$2 ;;
            --key) keys+=(--key "$2") ;;
            --build) build_dir=$2 ;;
            esac
            shift 2
            ;;
        --gif) gif=true; shift ;;
        --no-install) install=false; shift ;;
        -*) usage ;;
        *) [ -z "$out" ] || usage; out=$1; shift ;;
        esac
    done
    [ -n "$out" ] || usage
    [[ -z "$size" || "$size" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || usage
    if $gif; then
        time=${time:-3.2} size=${size:-480x360}
    else
        time=${time:-6.5} size=${size:-1024x768}
    fi
    [[ "$time" =~ ^[0-9]+(\.[0-9]{1,3})?$ ]] || usage
    out="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")"
}

# require_tools: every command the picture needs is there, or it stops at
# once. With root or sudo it names the command that installs them; without
# either, that command could only print the apt-get line for someone with
# root, so it prints that line itself.
require_tools() {
    local tool missing=()
    for tool in cmake Xvfb convert; do
        command -v "$tool" > /dev/null || missing+=("$tool")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    if [ "$EUID" -eq 0 ] || command -v sudo > /dev/null; then
        echo "make_screenshot.sh: missing ${missing[*]}; install them with: bash tools/install_packages.sh screenshot" >&2
    else
        explain_without_root "${missing[*]}"
    fi
    exit 1
}

# explain_without_root TOOLS: the apt-get line of the packages missing here,
# for someone with root, as the install command gives it.
explain_without_root() {
    local line
    line="$(bash "$here/install_packages.sh" --print screenshot)"
    if [ -z "$line" ]; then
        echo "make_screenshot.sh: missing $1, though the packages that hold them are installed; PATH is $PATH" >&2
        return
    fi
    # With the shell's own printf: a machine this short of tools may lack
    # even cat.
    printf '%s\n' "make_screenshot.sh: missing $1. Installing the packages that hold them takes" \
        "root, which this user cannot get (there is no sudo). Ask someone with root" \
        "to run this one line, then run this command again:" "  $line" >&2
}

# Configures the run command's build folder from its preset, as the run
# command does, unless a folder was given, and builds the tool and the four
# images it reads.
build_tool() {
    if [ -z "$build_dir" ]; then
        # shellcheck source=presets.sh
        source "$here/presets.sh"
        configure_preset run
        build_dir="$(preset_folder run)"
    fi
    build_dir="$(cd "$build_dir" && pwd)"
    cmake --build "$build_dir" -j "$(nproc)" --target pyrelux_screenshot demo_images > /dev/null
}

# shoot SECONDS FILE: one picture; the tool reads the images from its
# working directory.
shoot() {
    (cd "$build_dir" && LIBGL_ALWAYS_SOFTWARE=1 ./pyrelux_screenshot \
        --time "$1" --size "$size" "${keys[@]}" --out "$2")
}

# The preview's frame times in seconds, as the tool takes them, one a line.
gif_times() {
    local first_ms i ms
    first_ms="$(awk -v t="$time" 'BEGIN { printf "%d", t * 1000 + 0.5 }')"
    for ((i = 0; i < gif_frame_count; i++)); do
        ms=$((first_ms + i * gif_step_ms))
        printf '%d.%03d\n' $((ms / 1000)) $((ms % 1000))
    done
}

make_gif() {
    local frames="$scratch/frames" n=0 seconds
    mkdir -p "$frames"
    while read -r seconds; do
        shoot "$seconds" "$(printf '%s/frame%03d.png' "$frames" "$n")"
        n=$((n + 1))
    done < <(gif_times)
    # -strip keeps the file free of dates and comments, so the same frames
    # always give the same bytes.
    convert -delay "$gif_delay_cs" -loop 0 "$frames"/frame*.png -layers Optimize -strip "$out"
}

stop_display() {
    if [ -n "${virtual_display_pid:-}" ]; then
        kill "$virtual_display_pid" 2> /dev/null || true
        wait "$virtual_display_pid" 2> /dev/null || true
    fi
    rm -rf "$scratch"
}

main() {
    parse_arguments "$@"
    if $install; then
        bash "$here/install_packages.sh" screenshot
    fi
    require_tools
    build_tool
    scratch="$(mktemp -d "${TMPDIR:-/tmp}/pyrelux-screenshot-XXXXXX")"
    trap stop_display EXIT
    # The screen is the picture's size, so the window at 0,0 fills it.
    start_virtual_display "${size}x24"
    if $gif; then
        make_gif
        echo "$out: $gif_frame_count pictures at $size from ${time} s, $(stat -c %s "$out") bytes"
    else
        shoot "$time" "$out"
        echo "$out: $size at ${time} s"
    fi
}

main "$@"
