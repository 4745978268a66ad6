#!/usr/bin/env bash
# Checks of tools/make_screenshot.sh, run as a user without a display runs
# it (DISPLAY unset), on an already configured build folder. The script is
# told to install nothing: the test packages hold what it needs.
#
#   make_screenshot_test.sh png|gif|usage SOURCE-ROOT BUILD-FOLDER
#
# png:   PNGs of the asked size (or the default), the same picture for the
#        same options, other pictures for another moment or a key pressed;
#        nothing the script started is left running.
# gif:   the animated preview: 50 different pictures of the asked size,
#        8/100 s each, looping.
# usage: wrong arguments stop it with status 2 and its usage line, before
#        it installs, builds or writes anything; a missing tool stops it at
#        once, naming the command that installs it, or for a user without
#        root or sudo the apt-get line with the packages.
set -euo pipefail
check=$1
script="$2/tools/make_screenshot.sh"
build=$3

work="$(mktemp -d "${TMPDIR:-/tmp}/pyrelux-make-screenshot-XXXXXX")"
# A folder that another user can read, for the run without root.
shared=""
trap 'rm -rf "$work" "$shared"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# What this test runs itself; the script checks its own tools.
for tool in identify convert pgrep setsid; do
    command -v "$tool" > /dev/null ||
        fail "$tool is missing; install the test packages with: bash tools/install_packages.sh test"
done

# run_script ARGUMENT...: the script in a session of its own, so that any
# process it leaves behind can be found afterwards.
run_script() {
    local status=0
    env -u DISPLAY setsid bash "$script" --no-install --build "$build" "$@" > "$work/script.log" 2>&1 &
    local session=$!
    wait "$session" || status=$?
    [ "$status" -eq 0 ] || { cat "$work/script.log"; fail "make_screenshot.sh $* exited $status"; }
    local left
    left="$(pgrep -s "$session" -a || true)"
    [ -z "$left" ] || { pkill -s "$session" || true; fail "make_screenshot.sh $* left running: $left"; }
}

# format_of FILE: ImageMagick's format and size of its first picture.
format_of() { identify -format '%m %wx%h\n' "$1" | head -n 1; }

# Each case: the script's arguments, then the format and size it must write.
png_cases=(
    "|PNG 1024x768"
    "--size 320x240 --time 2|PNG 320x240"
    "--size 200x300 --time 2.016|PNG 200x300"
    "--size 320x240 --time 2 --key c|PNG 320x240"
)

check_png() {
    local n=0 case arguments expected
    for case in "${png_cases[@]}"; do
        arguments=${case%%|*}
        expected=${case#*|}
        # shellcheck disable=SC2086 # the case's arguments are split on purpose
        run_script $arguments "$work/shot$n.png"
        [ "$(format_of "$work/shot$n.png")" = "$expected" ] ||
            fail "'$arguments' wrote $(format_of "$work/shot$n.png"), not $expected"
        echo "   '$arguments': $expected"
        n=$((n + 1))
    done
    # The picture is fixed by the options alone; the moment and the keys
    # reach the tool.
    run_script --size 320x240 --time 2 "$work/again.png"
    cmp -s "$work/shot1.png" "$work/again.png" || fail "the same options gave another picture"
    ! cmp -s "$work/shot1.png" "$work/shot3.png" || fail "--key c changed nothing"
    run_script --size 320x240 --time 2.5 "$work/later.png"
    ! cmp -s "$work/shot1.png" "$work/later.png" || fail "--time 2.5 gave the picture of 2 s"
    # A relative OUT is the caller's, not the build folder's.
    (cd "$work" && run_script --size 64x48 relative.png)
    [ -f "$work/relative.png" ] || fail "a relative OUT was not written in the caller's folder"
}

check_gif() {
    run_script --gif --size 160x120 --time 0 "$work/preview.gif"
    local frames
    frames="$(identify -format '%m %Wx%H %T\n' "$work/preview.gif")"
    [ "$(wc -l <<< "$frames")" -eq 50 ] || fail "the preview has $(wc -l <<< "$frames") pictures, not 50"
    [ "$(sort -u <<< "$frames")" = "GIF 160x120 8" ] ||
        fail "the pictures are not all 160x120 GIF shown 8/100 s: $(sort -u <<< "$frames")"
    # Every picture is another moment: no two of them, drawn out in full,
    # are the same.
    local distinct
    distinct="$(convert "$work/preview.gif" -coalesce miff:- | identify -format '%#\n' - | sort -u | wc -l)"
    [ "$distinct" -eq 50 ] || fail "only $distinct of the 50 pictures differ"
    # A GIF loops for ever when its iteration count is 0.
    local details
    details="$(identify -verbose "$work/preview.gif")"
    grep -q 'Iterations: 0$' <<< "$details" || fail "the preview does not loop"
}

# Each case: the arguments, all wrong.
usage_cases=(
    ""
    "--time"
    "--size 320 out.png"
    "--size 0x10 out.png"
    "--time soon out.png"
    "--colour red out.png"
    "one.png two.png"
)

check_usage() {
    local case out status
    for case in "${usage_cases[@]}"; do
        status=0
        # The build folder does not exist: a script that got past its
        # arguments would fail differently, at the build.
        # shellcheck disable=SC2086 # the case's arguments are split on purpose
        out="$(cd "$work" && env -u DISPLAY bash "$script" --no-install --build "$work/no-build" $case 2>&1)" || status=$?
        [ "$status" -eq 2 ] || fail "'$case' exited $status, not 2: $out"
        grep -q '^usage: bash tools/make_screenshot.sh' <<< "$out" || fail "'$case' did not print the usage: $out"
        [ -z "$(ls "$work")" ] || fail "'$case' wrote $(ls "$work")"
        echo "   '$case': status 2"
    done
    check_missing_tools
    check_server_message
}

# An X server that cannot start: the script shows the server's own reason.
# The stand-in Xvfb says what a real one says of a bad socket folder; the
# build is a stand-in too, as nothing gets drawn.
check_server_message() {
    local tools="$work/tools" fake_build="$work/fake-build" command out status=0
    local reason="_XSERVTransmkdir: Mode of /tmp/.X11-unix should be set to 1777"
    mkdir "$tools" "$fake_build"
    for command in bash dirname basename mktemp grep cat rm sed sleep nproc; do
        ln -s "$(command -v "$command")" "$tools/$command"
    done
    printf '#!/bin/sh\nexit 0\n' > "$tools/cmake"
    printf '#!/bin/sh\nexit 0\n' > "$tools/convert"
    printf '#!/bin/sh\necho "%s" >&2\necho "Fatal server error:" >&2\nexit 1\n' "$reason" > "$tools/Xvfb"
    chmod +x "$tools/cmake" "$tools/convert" "$tools/Xvfb"
    out="$(env -u DISPLAY PATH="$tools" bash "$script" --no-install --build "$fake_build" "$work/shot.png" 2>&1)" ||
        status=$?
    rm -rf "$tools" "$fake_build"
    [ "$status" -ne 0 ] || fail "with an X server that cannot start it exited 0: $out"
    grep -qF "$reason" <<< "$out" || fail "it did not show the X server's own message: $out"
    [ -z "$(ls "$work")" ] || fail "with an X server that cannot start it wrote $(ls "$work")"
    echo "   an X server that cannot start: status $status, its message shown"
}

# as_user_without_root COMMAND...: the command as a user without root: as
# it is when this test is not root, as nobody when it is.
as_user_without_root() {
    if [ "$EUID" -ne 0 ]; then
        "$@"
        return
    fi
    command -v runuser > /dev/null || fail "runuser is missing; install util-linux"
    runuser -u nobody -- "$@"
}

# Each case: who runs the script, and what it must name: with sudo (or as
# root) the install command; without root or sudo, which the install
# command could only print again, the apt-get line with the packages.
missing_tools_cases=(
    "sudo|bash tools/install_packages.sh screenshot"
    "no sudo|apt-get update && apt-get install -y --no-install-recommends "
)

# A machine without the screenshot packages: only what the script needs to
# read its arguments is on PATH, and a stand-in dpkg-query that finds no
# package installed. The scripts are run from a copy that another user can
# read.
check_missing_tools() {
    local case who expected bare command out status
    shared="$(mktemp -d "${TMPDIR:-/tmp}/pyrelux-make-screenshot-shared-XXXXXX")"
    chmod 755 "$shared"
    mkdir "$shared/tools"
    cp "$(dirname "$script")"/*.sh "$shared/tools/"
    for case in "${missing_tools_cases[@]}"; do
        who=${case%%|*}
        expected=${case#*|}
        bare="$shared/bare-path"
        mkdir "$bare"
        for command in bash dirname basename grep; do
            ln -s "$(command -v "$command")" "$bare/$command"
        done
        printf '#!/bin/sh\nexit 1\n' > "$bare/dpkg-query"
        chmod 755 "$bare/dpkg-query"
        status=0
        if [ "$who" = sudo ]; then
            # Never run: the script only looks for it.
            printf '#!/bin/sh\necho "sudo was run" >&2\nexit 1\n' > "$bare/sudo"
            chmod 755 "$bare/sudo"
            out="$(cd "$shared" && env -u DISPLAY PATH="$bare" bash "$shared/tools/make_screenshot.sh" \
                --no-install --build "$shared/no-build" "$shared/shot.png" 2>&1)" || status=$?
        else
            out="$(cd "$shared" && as_user_without_root env -u DISPLAY PATH="$bare" \
                bash "$shared/tools/make_screenshot.sh" \
                --no-install --build "$shared/no-build" "$shared/shot.png" 2>&1)" || status=$?
        fi
        rm -rf "$bare"
        [ "$status" -eq 1 ] || fail "without its tools ($who) it exited $status, not 1: $out"
        grep -q 'Xvfb' <<< "$out" || fail "without its tools ($who) it did not name Xvfb: $out"
        grep -qF -- "$expected" <<< "$out" || fail "without its tools ($who) it did not name '$expected': $out"
        ! grep -q 'sudo was run' <<< "$out" || fail "without its tools ($who) it ran sudo: $out"
        [ ! -e "$shared/shot.png" ] || fail "without its tools ($who) it wrote a picture"
        echo "   without Xvfb, cmake and convert ($who): status 1, names '$expected'"
    done
    check_install_line "$out"
}

# check_install_line OUT: the line given without root or sudo, whole: on a
# line of its own, naming the packages of the missing tools.
check_install_line() {
    local line package
    line="$(grep -E '^ *apt-get update && apt-get install ' <<< "$1")" ||
        fail "the apt-get line is not on a line of its own: $1"
    for package in cmake xvfb imagemagick; do
        grep -qE "( |^)$package( |\$)" <<< "${line#*--no-install-recommends}" ||
            fail "the apt-get line does not install $package: $line"
    done
    ! grep -q 'bash tools/install_packages.sh' <<< "$1" ||
        fail "without root or sudo it still names the install command, which could only print the line again: $1"
}

case "$check" in
png) check_png ;;
gif) check_gif ;;
usage) check_usage ;;
*) fail "unknown check $check" ;;
esac
echo "make_screenshot_test.sh $check: passed"
