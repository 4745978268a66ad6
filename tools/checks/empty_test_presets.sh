# shellcheck shell=bash
# check_empty_test_presets: every test preset fails when it finds no test,
# as a stage that runs none must not pass. Run after the test builds are
# configured. Sourced by check_scripts.sh.

check_empty_test_presets() {
    local test_presets preset status out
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
}
