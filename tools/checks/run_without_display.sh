# shellcheck shell=bash
# check_run_without_display SOURCES SCRATCH: the run command of the
# sources' copy SOURCES without a display (none set, one that is dead, also
# on a machine without the X tools, and a dead forwarded one) says so and
# what to do instead, and fails at once, before it installs or builds. It
# replaces the copy's tools/install_packages.sh by a recorder. The display
# that a -display argument names is the one judged, not DISPLAY's: on a
# live virtual X server the run command gets past both of its checks, in a
# copy of the run command whose build is a stand-in. Sourced by
# check_scripts.sh.

# display_number_free N: nothing listens as display N, on a socket or on
# TCP, and no server holds its lock.
display_number_free() {
    local n=$1
    [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ] || return 1
    ! grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix || return 1
    # shellcheck disable=SC2016 # $1 is the inner shell's argument
    ! timeout 3 bash -c ': < "/dev/tcp/localhost/$1"' _ "$((6000 + n))" 2> /dev/null
}

free_display_number() {
    local n
    for ((n = 150 + RANDOM % 50; n < 250; n++)); do
        if display_number_free "$n"; then
            echo "$n"
            return
        fi
    done
    fail "found no free display number"
}

# check_message WHAT WHY OUT: the message says that a display is needed and
# why, names the other ways to see the demo (the desktop, ssh -X), and gives
# a picture command that runs with bash alone, as a new machine has neither
# CMake nor xvfb-run.
check_message() {
    local what=$1 why=$2 out=$3 commands
    grep -qiE 'needs? (an X )?display' <<< "$out" || fail "run command with $what did not say it needs a display: $out"
    grep -qF -- "$why" <<< "$out" || fail "run command with $what did not say why ($why): $out"
    grep -qi 'desktop' <<< "$out" || fail "run command with $what did not name the desktop: $out"
    grep -qF 'ssh -X' <<< "$out" || fail "run command with $what did not name ssh -X: $out"
    commands="$(sed -nE 's/^[[:space:]]+(\S.*)$/\1/p' <<< "$out")"
    [ -n "$commands" ] || fail "run command with $what gave no command to make a picture: $out"
    ! grep -vqE '^bash tools/[a-z_]+\.sh( |$)' <<< "$commands" ||
        fail "run command with $what gave a command a new machine cannot run: $commands"
}

# Seconds within which the run command must have said so; the forwarded
# display's probe alone may take 3.
told_within=30

# check_no_display SOURCES MARKER WHAT WHY ENV...: the run command, in the
# environment that env makes of ENV, must fail at once with a message that
# names WHY, and leave no MARKER of an install and no build folder.
check_no_display() {
    local sources=$1 installed_marker=$2 what=$3 why=$4
    shift 4
    local out status=0 started=$SECONDS run_folder
    run_folder="$(preset_folder run)"
    rm -rf "$run_folder" "$installed_marker"
    # Bounded, as a run command that wrongly went on would build and show
    # the demo until Esc.
    out="$(timeout "$told_within" env "$@" bash "$sources/tools/run_demo.sh" 2>&1)" || status=$?
    [ "$status" -ne 124 ] || fail "run command with $what did not stop within $told_within s: $out"
    [ "$status" -ne 0 ] || fail "run command with $what exited 0"
    check_message "$what" "$why" "$out"
    [ ! -e "$installed_marker" ] || fail "run command with $what installed packages before saying so"
    [ ! -e "$run_folder" ] || fail "run command with $what configured or built before saying so"
    echo "   $what: told at once ($((SECONDS - started)) s), exit status $status"
}

check_run_without_display() {
    local sources=$1 scratch=$2 no_x_tools installed_marker command dead forwarded
    echo "== the run command without a display"
    # A new machine has no X tools yet: only the few commands the run
    # command needs before its check. Whatever the run command would install
    # is only recorded (with the shell's own redirection, as no touch is at
    # hand).
    no_x_tools="$scratch/no-x-tools"
    mkdir "$no_x_tools"
    for command in bash dirname cat grep timeout; do
        ln -s "$(command -v "$command")" "$no_x_tools/$command"
    done
    installed_marker="$scratch/installed-something"
    printf '#!/bin/bash\n: > "%s"\n' "$installed_marker" > "$sources/tools/install_packages.sh"

    dead=":$(free_display_number)"
    forwarded="localhost:$(free_display_number).0"
    check_no_display "$sources" "$installed_marker" "DISPLAY unset" "DISPLAY is not set" -u DISPLAY
    check_no_display "$sources" "$installed_marker" "a dead DISPLAY" "$dead" DISPLAY="$dead"
    check_no_display "$sources" "$installed_marker" "a dead DISPLAY and no X tools" "$dead" \
        DISPLAY="$dead" PATH="$no_x_tools"
    check_no_display "$sources" "$installed_marker" "a dead forwarded DISPLAY and no X tools" "$forwarded" \
        DISPLAY="$forwarded" PATH="$no_x_tools"
    check_display_arguments "$sources" "$scratch" "$no_x_tools" "$dead"
}

# What the stand-in for the build says: the run command got past both of
# its display checks.
past_display_checks="past the display checks"

# stub_run_command SOURCES FOLDER: a copy of the run command in FOLDER/tools
# that records its install in FOLDER/installed and, where the build would
# start, says so and ends with status 0.
stub_run_command() {
    local sources=$1 folder=$2
    mkdir -p "$folder/tools"
    cp "$sources/tools/run_demo.sh" "$sources/tools/x_display.sh" "$folder/tools/"
    printf '#!/bin/bash\n: > "%s"\n' "$folder/installed" > "$folder/tools/install_packages.sh"
    printf 'echo "%s"\nexit 0\n' "$past_display_checks" > "$folder/tools/presets.sh"
}

# check_display_argument FOLDER WHAT VERDICT ARGUMENTS ENV...: the stubbed
# run command given ARGUMENTS (split on spaces) in the environment that env
# makes of ENV. VERDICT "passes": it gets past both display checks, after
# its install. Otherwise VERDICT is what its message must name, and it
# fails at once, before it installs.
check_display_argument() {
    local folder=$1 what=$2 verdict=$3 arguments=$4
    shift 4
    local out status=0
    rm -f "$folder/installed"
    # shellcheck disable=SC2086 # the case's arguments are split on purpose
    out="$(timeout "$told_within" env "$@" bash "$folder/tools/run_demo.sh" $arguments 2>&1)" || status=$?
    [ "$status" -ne 124 ] || fail "run command with $what did not stop within $told_within s: $out"
    if [ "$verdict" = passes ]; then
        if [ "$status" -ne 0 ] || ! grep -qxF "$past_display_checks" <<< "$out"; then
            fail "run command with $what did not get past its display checks (status $status): $out"
        fi
        [ -e "$folder/installed" ] || fail "run command with $what did not install before building"
        echo "   $what: passes the display checks"
        return
    fi
    [ "$status" -ne 0 ] || fail "run command with $what exited 0: $out"
    check_message "$what" "$verdict" "$out"
    [ ! -e "$folder/installed" ] || fail "run command with $what installed packages before saying so"
    echo "   $what: refused at once, exit status $status"
}

# check_display_arguments COPY SCRATCH NO-X-TOOLS DEAD: the run command of
# the sources' copy COPY judges the display of its last -display argument,
# as freeglut opens that one, with and without the X tools, whatever
# DISPLAY holds; "-display=NAME" is no option of freeglut's and leaves
# DISPLAY to be judged. DEAD is a display where no server listens. A
# subshell, which stops its virtual X server however it ends.
check_display_arguments() (
    local copy=$1 no_x_tools=$3 dead=$4 folder live
    echo "== the run command given -display"
    folder="$2/run-stubbed"
    stub_run_command "$copy" "$folder"
    # shellcheck source=tools/x_display.sh
    source "$copy/tools/x_display.sh"
    start_virtual_display 320x240x24
    trap 'kill "$virtual_display_pid" 2> /dev/null || true; wait "$virtual_display_pid" 2> /dev/null || true' EXIT
    live=$DISPLAY

    check_display_argument "$folder" "DISPLAY unset, -display of a live server" passes \
        "-display $live" -u DISPLAY
    check_display_argument "$folder" "DISPLAY unset, -display of a live server, no X tools" passes \
        "-display $live" -u DISPLAY PATH="$no_x_tools"
    check_display_argument "$folder" "a dead DISPLAY, -display of a live server" passes \
        "-display $live" DISPLAY="$dead"
    check_display_argument "$folder" "-display of a dead server, then of a live one" passes \
        "-geometry +0+0 -display $dead -display $live" -u DISPLAY
    check_display_argument "$folder" "DISPLAY unset, -display of a dead server" "$dead" \
        "-display $dead" -u DISPLAY
    check_display_argument "$folder" "DISPLAY unset, -display of a dead server, no X tools" "$dead" \
        "-display $dead" -u DISPLAY PATH="$no_x_tools"
    check_display_argument "$folder" "a live DISPLAY, -display of a dead server" "$dead" \
        "-display $dead" DISPLAY="$live"
    check_display_argument "$folder" "-display of a live server, then of a dead one" "$dead" \
        "-display $live -display $dead" DISPLAY="$live"
    check_display_argument "$folder" "DISPLAY unset, -display=NAME of a live server" "DISPLAY is not set" \
        "-display=$live" -u DISPLAY
)
