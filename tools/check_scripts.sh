#!/usr/bin/env bash
# Checks the set-up scripts themselves, on a scratch copy of the source tree:
#  - the run command's configure, then a hand-made configure of the test
#    folders with the suite switched off, then the test command's configure
#    (twice): both test folders must still list tests under every label;
#    whether every test carries a label is checked by the test command
#    itself, on its full build;
#  - the run command without a display (none set, or one that is dead, also
#    on a machine without the X tools) must say so and fail at once, before
#    it installs or builds anything.
# Usage: check_scripts.sh. Exits non-zero on the first fault it finds.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_root="$(cd "$here/.." && pwd)"
bash "$here/install_packages.sh" test

scratch="$(mktemp -d "${TMPDIR:-/tmp}/pyrelux-script-check-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
(cd "$source_root" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 cp --parents -t "$scratch")
echo "== scratch copy of the sources in $scratch"

fail() { echo "check_scripts.sh: $*" >&2; exit 1; }

# The build folders as the scratch copy's own scripts define them.
source "$scratch/tools/build_folders.sh"

echo "== configure as the run command does, then a hand-made test configure"
configure_demo
configure_folder "$test_release_dir" -DPYRELUX_TESTS=OFF -DPYRELUX_BENCH=OFF
configure_folder "$test_sanitize_dir" -DPYRELUX_TESTS=OFF
echo "== configure as the test command does (twice)"
for _ in 1 2; do
    configure_test_release
    configure_test_sanitize
done

# GoogleTest programs list their tests only once built; one small program
# of each of the labels unit and gl is enough to show that the suite is
# configured. The e2e and long tests are listed without a build.
echo "== build one unit and one gl test program in each test folder"
for dir in "$test_release_dir" "$test_sanitize_dir"; do
    cmake --build "$dir" -j "$(nproc)" --target platform_tests startup_tests > /dev/null ||
        fail "$dir cannot build its test programs"
    for label in "${test_labels[@]}"; do
        count="$(ctest --test-dir "$dir" -N -L "^$label\$" | sed -nE 's/^Total Tests: ([0-9]+)$/\1/p')"
        [ "${count:-0}" -gt 0 ] || fail "$dir lists no test labelled $label"
        echo "   $(basename "$dir"): $count tests labelled $label"
    done
done

echo "== the run command without a display"
# A new machine has no X tools yet: the same commands as here, without
# xdpyinfo. And whatever the run command would install is only recorded.
no_x_tools="$scratch/no-x-tools"
mkdir -p "$no_x_tools"
IFS=: read -r -a path_dirs <<< "$PATH"
for dir in "${path_dirs[@]}"; do
    for command in "$dir"/*; do
        name="$(basename "$command")"
        [ "$name" = xdpyinfo ] || [ -e "$no_x_tools/$name" ] || ln -s "$command" "$no_x_tools/$name"
    done
done
installed_marker="$scratch/installed-something"
printf '#!/bin/sh\ntouch "%s"\n' "$installed_marker" > "$scratch/tools/install_packages.sh"

check_no_display() {
    local what=$1
    shift
    local out status=0 started=$SECONDS
    rm -rf "$demo_build_dir" "$installed_marker"
    out="$(env "$@" bash "$scratch/tools/run_demo.sh" 2>&1)" || status=$?
    [ "$status" -ne 0 ] || fail "run command with $what exited 0"
    grep -q "needs an X display" <<< "$out" || fail "run command with $what did not say it needs a display: $out"
    grep -q "ssh -X" <<< "$out" || fail "run command with $what did not name ssh -X"
    grep -q "xvfb-run" <<< "$out" || fail "run command with $what did not name the screenshot tool under xvfb-run"
    [ ! -e "$installed_marker" ] || fail "run command with $what installed packages before saying so"
    [ ! -e "$demo_build_dir" ] || fail "run command with $what configured or built before saying so"
    echo "   $what: told at once ($((SECONDS - started)) s), exit status $status"
}
dead=":$((90 + RANDOM % 9))"
check_no_display "DISPLAY unset" -u DISPLAY
check_no_display "a dead DISPLAY" DISPLAY="$dead"
check_no_display "a dead DISPLAY and no X tools" DISPLAY="$dead" PATH="$no_x_tools"
check_no_display "a dead forwarded DISPLAY and no X tools" DISPLAY="localhost${dead}.0" PATH="$no_x_tools"
echo "check_scripts.sh: the set-up scripts keep their promises"
