#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# twice, through the presets of CMakePresets.json: the release build, then
# the build with AddressSanitizer and UndefinedBehaviorSanitizer, each in a
# folder of its own under build-test/. Uses a virtual X server of its own
# when no display answers. A stage that runs no test fails (the test
# presets say so), a test that does not carry exactly one label fails the
# stage, every test skipped is named with its reason, and every one left
# out is named. The second stage runs whatever the first gave; each stage's
# result ends the output in one line, and the command fails when either
# stage failed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/presets.sh"
source "$here/x_display.sh"
source "$here/skip_report.sh"
bash "$here/install_packages.sh" test
cd "$pyrelux_root"

jobs="$(nproc)"
labels=(unit gl e2e long)

# test_names PRESET CTEST-OPTION...: the names of the tests the preset
# runs, one a line, sorted.
test_names() {
    ctest --preset "$1" -N --no-tests=ignore "${@:2}" |
        sed -nE 's/^[[:space:]]*Test +#[0-9]+: (.*)$/\1/p' | sort
}

# check_labels PRESET: every test carries exactly one of the labels, and no
# other label. A label's list leaves out the fixtures' set-up tests that
# ctest adds for its tests (-FA), as they carry labels of their own.
check_labels() {
    local preset=$1 label listed all_labelled other
    listed="$(test_names "$preset")"
    all_labelled="$(for label in "${labels[@]}"; do test_names "$preset" -L "^$label\$" -FA "."; done | sort)"
    if [ "$listed" != "$all_labelled" ]; then
        echo "run_tests.sh: in preset $preset these tests carry none or several of the labels ${labels[*]}:" >&2
        diff <(echo "$listed") <(echo "$all_labelled") | sed -nE 's/^[<>] /   /p' | sort -u >&2
        return 1
    fi
    other="$(ctest --preset "$preset" --print-labels | sed -nE 's/^  (.+)$/\1/p' |
        grep -vxE "$(IFS='|'; echo "${labels[*]}")" || true)"
    if [ -n "$other" ]; then
        echo "run_tests.sh: preset $preset has tests labelled outside ${labels[*]}: $other" >&2
        return 1
    fi
}

# prepare_stage PRESET: configures and builds with the presets of that name,
# and checks the labels of the tests it lists.
prepare_stage() {
    local preset=$1
    echo "== $preset build and tests ($(preset_folder "$preset"))"
    configure_preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    check_labels "$preset"
}

# test_stage PRESET: runs the preset's tests, and names those skipped, each
# with its reason, at once: the next ctest call in the folder (the other
# stage's listing of it) writes ctest's own log of the run afresh.
test_stage() {
    local preset=$1 folder status=0
    folder="$(preset_folder "$preset")"
    touch "$folder/ctest-started"
    ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$folder/ctest-output.log" || status=$?
    report_skips "$folder"
    report_failure_folders "$folder"
    return "$status"
}

# report_failure_folders STAGE-FOLDER: names the folders that end-to-end
# tests which failed in this run kept, each with what tells why.
report_failure_folders() {
    local kept
    mapfile -t kept < <(find "$1/tests/e2e/failed" -mindepth 1 -maxdepth 1 -type d -newer "$1/ctest-started" 2> /dev/null | sort)
    if [ ${#kept[@]} -gt 0 ]; then
        echo "== kept by the end-to-end tests that failed (state.txt in each says what the window system showed):"
        printf '   %s\n' "${kept[@]}"
    fi
}

# build_fuzzer: configures and builds the fuzz preset, whose fuzzer the
# release stage's fuzz test runs. A fuzzer that does not build is not left
# behind from an earlier build: the fuzz test then fails for want of one.
build_fuzzer() {
    local fuzzer
    fuzzer="$(preset_folder fuzz)/bmp_decode_fuzz"
    echo "== fuzz build ($(preset_folder fuzz))"
    rm -f "$fuzzer"
    configure_preset fuzz && cmake --build --preset fuzz -j "$jobs" ||
        echo "== the fuzz preset did not build; the fuzz test will fail" >&2
}

if ! display_answers; then
    # shellcheck disable=SC2119 # the default screen: the size is an optional argument
    start_virtual_display
    trap 'kill "$virtual_display_pid" 2> /dev/null || true' EXIT
    echo "== tests run on a virtual X server, DISPLAY=$DISPLAY"
fi

# run_stage PRESET: builds and tests one stage, and records its result
# line; a stage that fails does not stop the command. Each step runs in a
# subshell that stops at its first fault (one tested by if or || would go
# on past them), with this script's own stop on faults held meanwhile.
results=()
failed=0
run_stage() {
    local preset=$1 status
    set +e
    (set -e; prepare_stage "$preset")
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
        results+=("== $preset stage: FAILED (configure, build or label check, status $status)")
        failed=1
        return
    fi
    if [ "$preset" = release ]; then
        build_fuzzer
    else
        name_left_out
    fi
    set +e
    (set -e; test_stage "$preset")
    status=$?
    set -e
    if [ "$status" -eq 0 ]; then
        results+=("== $preset stage: passed ($(ctest_summary "$preset"))")
    else
        results+=("== $preset stage: FAILED (ctest exit status $status; $(ctest_summary "$preset"))")
        failed=1
    fi
}

# ctest_summary PRESET: ctest's own summary line of the stage's run.
ctest_summary() {
    local summary
    summary="$(grep -E '^[0-9]+% tests passed' "$(preset_folder "$1")/ctest-output.log" | tail -n 1 || true)"
    echo "${summary:-no summary from ctest}"
}

# Named from the two builds' own lists: the fuzzer carries sanitizers of its
# own, the package checks judge what users get, and the desktop matrix
# (e2e_desktop_tests) runs once, for the stage's time.
name_left_out() {
    local left_out
    left_out="$(comm -23 <(test_names release) <(test_names sanitize) | sed 's/^/   /')"
    if [ -n "$left_out" ]; then
        echo "== left out of the sanitizer build, as they ran in the release stage (the fuzzer, the package checks, the desktop matrix):"
        echo "$left_out"
    fi
}

run_stage release
run_stage sanitize
printf '%s\n' "${results[@]}"
exit "$failed"
