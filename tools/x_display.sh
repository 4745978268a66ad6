# shellcheck shell=bash
# Whether an X server answers on DISPLAY, what to tell a user when none
# does, and a private virtual X server for the tests. Sourced by the set-up
# scripts.

# display_answers: true when an X server answers on DISPLAY.
display_answers() {
    display_answers_on "${DISPLAY:-}"
}

# display_answers_on NAME: true when an X server answers on the display
# NAME. With the X tools (xdpyinfo, from x11-utils) the server itself is
# asked. A new machine has none yet, and then it is judged from where the
# server would listen: a local ":N" on the socket /tmp/.X11-unix/XN (a
# file, or an abstract socket of that name), "host:N" on TCP port 6000+N,
# as the forwarded display of 'ssh -X' is. A form it cannot judge counts as
# answering, for the X tools to judge once installed.
display_answers_on() {
    local display=$1
    [ -n "$display" ] || return 1
    if command -v xdpyinfo > /dev/null; then
        xdpyinfo -display "$display" > /dev/null 2>&1
        return
    fi
    local host=${display%%:*} rest=${display#*:}
    local number=${rest%%.*}
    [[ "$display" == *:* && "$number" =~ ^[0-9]+$ ]] || return 0
    if [ -z "$host" ] || [ "$host" = unix ]; then
        [ -S "/tmp/.X11-unix/X$number" ] && return 0
        [ -r /proc/net/unix ] || return 0
        grep -q "/tmp/.X11-unix/X$number\$" /proc/net/unix
        return
    fi
    [[ "$host" =~ ^[A-Za-z0-9.-]+$ ]] && command -v timeout > /dev/null || return 0
    # shellcheck disable=SC2016 # $1 and $2 are the inner shell's arguments
    timeout 3 bash -c ': < "/dev/tcp/$1/$2"' _ "$host" "$((6000 + number))" 2> /dev/null
}

# explain_no_display [NAME]: what to tell a user when no display answers:
# on NAME, named by the program's -display argument, or else on DISPLAY.
explain_no_display() {
    local why="DISPLAY is not set"
    if [ $# -gt 0 ]; then
        why="no X server answers on $1, the display that -display names"
    elif [ -n "${DISPLAY:-}" ]; then
        why="no X server answers on DISPLAY=$DISPLAY"
    fi
    cat >&2 <<TEXT
pyrelux needs an X display, and $why.
Run it on the desktop, or from another machine over 'ssh -X'. To make a
picture of it without a display (a PNG, or with --gif the animated preview),
from a virtual X server:
  bash tools/make_screenshot.sh [--time T] [--gif] OUT
TEXT
}

# start_virtual_display [WxHxDEPTH]: starts a private Xvfb, 1024x768x24
# unless told otherwise, exports its DISPLAY and sets virtual_display_pid;
# the caller stops the server. Xvfb picks a free display number itself
# (-displayfd), so several runs on one machine never collide, and -noreset
# keeps it from resetting when its last client leaves, which turns away the
# clients that connect meanwhile. When it does not start, the server's own
# messages say why.
start_virtual_display() {
    local screen=${1:-1024x768x24} report log number tries=0
    report="$(mktemp "${TMPDIR:-/tmp}/pyrelux-display-XXXXXX")"
    log="$(mktemp "${TMPDIR:-/tmp}/pyrelux-display-log-XXXXXX")"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3> "$report" > "$log" 2>&1 &
    # shellcheck disable=SC2034 # read by the scripts that source this file
    virtual_display_pid=$!
    until grep -q '^[0-9][0-9]*$' "$report" || [ "$tries" -ge 150 ] ||
        ! kill -0 "$virtual_display_pid" 2> /dev/null; do
        sleep 0.1
        tries=$((tries + 1))
    done
    number="$(cat "$report")"
    rm -f "$report"
    if ! [[ "$number" =~ ^[0-9]+$ ]]; then
        echo "Xvfb did not start; it said:" >&2
        sed 's/^/  /' "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
    export DISPLAY=":$number"
}
