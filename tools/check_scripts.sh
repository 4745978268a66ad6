#!/usr/bin/env bash
# Checks the set-up scripts themselves, on a scratch copy of the source tree:
#  - every shell script the project has passes shellcheck: the files with a
#    shell's #! line or named *.sh or *.sh.in, and the scripts a build
#    writes from templates (the installed launcher);
#  - every folder of tests/ and tools/ with a CMakeLists.txt is added to
#    the build by its parent's list;
#  - the run preset's build installs into a prefix of one's own;
#  - a folder configured from another copy of the sources is started afresh;
#  - the presets' configure after a hand-made configure with the suite
#    switched off (and again): both test builds still list tests under every
#    label; whether every test carries exactly one label is checked by the
#    test command itself, on its full build;
#  - every test preset fails when it finds no test;
#  - the run command without a display (none set, one that is dead, also on
#    a machine without the X tools, and a dead forwarded one) says so and
#    what to do instead, and fails at once, before it installs or builds.
# Usage: check_scripts.sh. Exits non-zero on the first fault it finds.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_root="$(cd "$here/.." && pwd)"
bash "$here/install_packages.sh" test

scratch="$(mktemp -d "${TMPDIR:-/tmp}/pyrelux-script-check-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
sources="$scratch/sources"
mkdir "$sources"
# The project's files: those tracked, and new ones not yet added.
mapfile -d '' project_files < <(cd "$source_root" && git ls-files -z --cached --others --exclude-standard)
(cd "$source_root" && cp --parents -t "$sources" "${project_files[@]}")
echo "== scratch copy of the sources in $sources"

fail() {
    echo "check_scripts.sh: $*" >&2
    exit 1
}

# The presets as the scratch copy's own scripts read them.
source "$sources/tools/presets.sh"
cd "$sources"

# is_shell_script FILE: named as a shell script, or run by a shell.
is_shell_script() {
    case "$1" in
        *.sh | *.sh.in) return 0 ;;
    esac
    head -c 100 "$1" | tr -d '\0' | head -n 1 |
        grep -qE '^#![[:space:]]*/(usr/)?bin/(env[[:space:]]+)?(ba|da|k)?sh([[:space:]]|$)'
}

# run_shellcheck WHAT FILE...: shellcheck -x on every shell script given.
run_shellcheck() {
    local what=$1 file scripts=()
    shift
    for file; do
        if is_shell_script "$file"; then
            scripts+=("$file")
        fi
    done
    [ ${#scripts[@]} -gt 0 ] || fail "found no shell script among $what"
    shellcheck -x "${scripts[@]}" || fail "shellcheck finds faults in $what"
    echo "   $what: ${#scripts[@]} clean"
}

echo "== shellcheck"
run_shellcheck "the source tree" "${project_files[@]}"
configure_preset run
run_folder="$(preset_folder run)"
mapfile -d '' configured < <(find "$run_folder" -name CMakeFiles -prune -o -type f -print0)
run_shellcheck "the scripts the build writes" "${configured[@]}"

# Folders are added to the build by name; one left out would build and run
# nothing, and no test would say so.
echo "== every folder with a CMakeLists.txt is added by its parent"
for parent in tests tools; do
    for list in "$parent"/*/CMakeLists.txt; do
        folder="$(basename "$(dirname "$list")")"
        grep -qE "^add_subdirectory\($folder\)([[:space:]]|\$)" "$parent/CMakeLists.txt" ||
            fail "$parent/CMakeLists.txt does not add $parent/$folder"
    done
done
echo "   tests/ and tools/: every folder added"

# A user installs into a prefix of their own straight from the run
# command's build, with nothing else built.
echo "== the run preset's build installs into a prefix"
cmake --build --preset run -j "$(nproc)" > /dev/null || fail "the run preset does not build"
cmake --install "$run_folder" --prefix "$scratch/prefix" > /dev/null ||
    fail "the run preset's build cannot be installed into a prefix"
"$scratch/prefix/bin/pyrelux" --version > /dev/null || fail "the command installed from the run preset's build does not answer"
echo "   installed into $scratch/prefix"

echo "== a build folder made from another copy of the sources"
copy="$scratch/copy"
cp -a "$sources" "$copy"
(source "$copy/tools/presets.sh" && configure_preset run) ||
    fail "a folder configured from another copy cannot be configured again"
copy_folder="$copy${run_folder#"$sources"}"
grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$copy" "$copy_folder/CMakeCache.txt" ||
    fail "$copy_folder still belongs to another copy of the sources"
rm -rf "$copy"

echo "== the test presets after a hand-made configure of their folders"
release_folder="$(preset_folder release)"
sanitize_folder="$(preset_folder sanitize)"
cmake -S . -B "$release_folder" -DPYRELUX_TESTS=OFF -DPYRELUX_BENCH=OFF > /dev/null
cmake -S . -B "$sanitize_folder" -DPYRELUX_TESTS=OFF > /dev/null
for _ in 1 2; do
    configure_preset release
    configure_preset sanitize
done

# check_listed PRESET CTEST-OPTION...: the preset lists some test.
check_listed() {
    local count
    count="$(ctest --preset "$1" -N --no-tests=ignore "${@:2}" | sed -nE 's/^Total Tests: ([0-9]+)$/\1/p')"
    [ "${count:-0}" -gt 0 ] || fail "ctest --preset $* lists no test"
    echo "   ctest --preset $*: $count tests"
}

# GoogleTest programs list their tests only once built; one small program
# of each of the labels unit and gl, and the soak (the sanitizer build's
# only long test), are enough to show that the suite is configured. The
# other e2e tests are listed without a build. The release build is asked
# through its preset of each label.
echo "== build a unit, a gl and a long test program in each test folder"
for preset in release sanitize; do
    cmake --build --preset "$preset" -j "$(nproc)" --target platform_tests startup_tests e2e_soak_tests > /dev/null ||
        fail "preset $preset cannot build its test programs"
done
for label in unit gl e2e long; do
    check_listed "$label"
    check_listed sanitize -L "^$label\$"
done

# Every test preset fails when it finds no test, as a stage that runs none
# must not pass.
echo "== every test preset, asked for a test that does not exist"
mapfile -t test_presets < <(ctest --list-presets | sed -nE 's/^  "([^"]+)".*$/\1/p')
[ ${#test_presets[@]} -gt 0 ] || fail "ctest lists no test preset"
for preset in "${test_presets[@]}"; do
    status=0
    out="$(ctest --preset "$preset" -R '^no test has this name$' 2>&1)" || status=$?
    grep -q 'No tests were found' <<< "$out" || fail "ctest --preset $preset did not run as asked: $out"
    [ "$status" -ne 0 ] || fail "ctest --preset $preset passes when it finds no test"
done
echo "   ${test_presets[*]}: each fails"

echo "== the run command without a display"
# A new machine has no X tools yet: only the few commands the run command
# needs before its check. Whatever the run command would install is only
# recorded (with the shell's own redirection, as no touch is at hand).
no_x_tools="$scratch/no-x-tools"
mkdir "$no_x_tools"
for command in bash dirname cat grep timeout; do
    ln -s "$(command -v "$command")" "$no_x_tools/$command"
done
installed_marker="$scratch/installed-something"
printf '#!/bin/bash\n: > "%s"\n' "$installed_marker" > "$sources/tools/install_packages.sh"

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

# check_no_display WHAT WHY ENV...: the run command, in the environment
# that env makes of ENV, must fail at once with a message that names WHY.
check_no_display() {
    local what=$1 why=$2
    shift 2
    local out status=0 started=$SECONDS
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

told_within=30 # seconds; the forwarded display's probe alone may take 3
dead=":$(free_display_number)"
forwarded="localhost:$(free_display_number).0"
check_no_display "DISPLAY unset" "DISPLAY is not set" -u DISPLAY
check_no_display "a dead DISPLAY" "$dead" DISPLAY="$dead"
check_no_display "a dead DISPLAY and no X tools" "$dead" DISPLAY="$dead" PATH="$no_x_tools"
check_no_display "a dead forwarded DISPLAY and no X tools" "$forwarded" DISPLAY="$forwarded" PATH="$no_x_tools"
echo "check_scripts.sh: the set-up scripts keep their promises"
