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

# display_listening: false when it is plain that nothing listens on DISPLAY;
# needs no X tools, so it can be asked before anything is installed. A local
# display ":N" listens on the socket /tmp/.X11-unix/XN (a file, or an
# abstract socket of the same name); "host:N" on TCP port 6000+N, as the
# forwarded display of 'ssh -X' does. A form it cannot judge counts as
# listening, for the X client tools to judge later.
display_listening() {
    [ -n "${DISPLAY:-}" ] || return 1
    local host=${DISPLAY%%:*} rest=${DISPLAY#*:}
    local number=${rest%%.*}
    [[ "$DISPLAY" == *:* && "$number" =~ ^[0-9]+$ ]] || return 0
    if [ -z "$host" ] || [ "$host" = unix ]; then
        [ -S "/tmp/.X11-unix/X$number" ] && return 0
        [ -r /proc/net/unix ] || return 0
        grep -q "/tmp/.X11-unix/X$number\$" /proc/net/unix
        return
    fi
    [[ "$host" =~ ^[A-Za-z0-9.-]+$ ]] && command -v timeout > /dev/null || return 0
    timeout 3 bash -c ': < "/dev/tcp/$1/$2"' _ "$host" "$((6000 + number))" 2> /dev/null
}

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

# start_virtual_display [WxHxDEPTH]: starts a private Xvfb, 1024x768x24
# unless told otherwise, exports its DISPLAY and sets virtual_display_pid;
# the caller stops the server. Xvfb picks a free display number itself
# (-displayfd), so several runs on one machine never collide.
start_virtual_display() {
    local screen=${1:-1024x768x24} report
    report="$(mktemp "${TMPDIR:-/tmp}/pyrelux-display-XXXXXX")"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3> "$report" > /dev/null 2>&1 &
    virtual_display_pid=$!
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
