#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# twice: a release build, then a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, each in a build folder of its own under
# build-test/. Uses a virtual X server of its own when no display answers.
# Fails when a stage runs no test at all, and names every test skipped or
# left out.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/build_folders.sh"
source "$here/x_display.sh"
bash "$here/install_packages.sh" test

jobs="$(nproc)"
export LIBGL_ALWAYS_SOFTWARE=1
if ! display_answers; then
    start_virtual_display
    trap 'kill "$virtual_display_pid" 2> /dev/null || true' EXIT
    echo "== tests run on a virtual X server, DISPLAY=$DISPLAY"
fi

# Tests that report a skip at run time, by name, from the stage's log.
print_skips() {
    local log=$1 skipped
    skipped="$(grep -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" | sed -E 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/' || true)"
    if [ -n "$skipped" ]; then
        echo "== skipped at run time (each says why in $(dirname "$log")/Testing/Temporary/LastTest.log):"
        printf '   %s\n' $skipped
    fi
}

# run_stage DIR CTEST-OPTION...
run_stage() {
    local dir=$1
    shift
    cmake --build "$dir" -j "$jobs"
    local unlabelled
    unlabelled="$(ctest --test-dir "$dir" -N -LE "^($(IFS='|'; echo "${test_labels[*]}"))\$" |
        sed -nE 's/^Total Tests: ([0-9]+)$/\1/p')"
    if [ "${unlabelled:-0}" -ne 0 ]; then
        echo "run_tests.sh: $unlabelled tests in $dir carry none of the labels ${test_labels[*]}" >&2
        return 1
    fi
    local ctest_cmd=(ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" "$@")
    local log="$dir/ctest-output.log" status=0
    "${ctest_cmd[@]}" 2>&1 | tee "$log" || status=$?
    print_skips "$log"
    return "$status"
}

echo "== release build and tests ($test_release_dir)"
configure_test_release
run_stage "$test_release_dir"

# The GL driver unloads itself before the leak check runs, so its own
# allocations cannot be told apart from ours; memory errors and undefined
# behaviour are still reported and fail the run.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fuzz_tests=(bmp_decode_fuzz)
package_tests=(package_contents package_launcher package_prefix_install)
left_out=("${fuzz_tests[@]}" "${package_tests[@]}")
echo "== sanitizer build and tests ($test_sanitize_dir)"
echo "== left out of this stage on purpose, as they ran in the release stage:"
echo "   ${fuzz_tests[*]} (the fuzzer is built with sanitizers of its own)"
echo "   ${package_tests[*]} (they judge the release package and install)"
configure_test_sanitize
run_stage "$test_sanitize_dir" -E "^($(IFS='|'; echo "${left_out[*]}"))\$"
