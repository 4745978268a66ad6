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

# start_virtual_display: starts a private Xvfb and exports its DISPLAY; the
# server ends with the calling script. Xvfb picks a free display number
# itself (-displayfd), so several runs on one machine never collide.
start_virtual_display() {
    local report
    report="$(mktemp "${TMPDIR:-/tmp}/pyrelux-display-XXXXXX")"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$report" > /dev/null 2>&1 &
    virtual_display_pid=$!
    trap 'kill "$virtual_display_pid" 2> /dev/null || true' EXIT
    local tries=0
    until grep -q '^[0-9][0-9]*$' "$report" || [ "$tries" -ge 150 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    if ! grep -q '^[0-9][0-9]*$' "$report"; then
        rm -f "$report"
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(cat "$report")"
    rm -f "$report"
}
