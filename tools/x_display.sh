# Whether an X server answers on DISPLAY, and what to tell a user when none
# does. Sourced by the set-up scripts.

# display_answers: true when DISPLAY is set and its server accepts a client.
# Without xdpyinfo (x11-utils) only "DISPLAY is set" can be known.
display_answers() {
    [ -n "${DISPLAY:-}" ] || return 1
    if command -v xdpyinfo > /dev/null; then
        xdpyinfo > /dev/null 2>&1
    fi
}

can_probe_display() { command -v xdpyinfo > /dev/null; }

explain_no_display() {
    local why="DISPLAY is not set"
    [ -n "${DISPLAY:-}" ] && why="no X server answers on DISPLAY=$DISPLAY"
    cat >&2 <<TEXT
pyrelux needs an X display, and $why.
Run it on the desktop, or from another machine over 'ssh -X'. To make a
picture of it without a display, use the screenshot tool on a virtual X server:
  cmake -S . -B build && cmake --build build --target pyrelux_screenshot demo_images
  cd build && LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1024x768x24" \\
      ./pyrelux_screenshot --time 6.5 --out pyrelux.png
TEXT
}
