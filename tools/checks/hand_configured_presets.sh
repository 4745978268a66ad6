# shellcheck shell=bash
# check_hand_configured_presets: the presets' configure after a hand-made
# configure of their folders with the suite switched off (and again): both
# test builds still list tests under every label. Whether every test
# carries exactly one label is checked by the test command itself, on its
# full build. Sourced by check_scripts.sh; run in the sources' root.

# check_listed PRESET CTEST-OPTION...: the preset lists some test.
check_listed() {
    local count
    count="$(ctest --preset "$1" -N --no-tests=ignore "${@:2}" | sed -nE 's/^Total Tests: ([0-9]+)$/\1/p')"
    [ "${count:-0}" -gt 0 ] || fail "ctest --preset $* lists no test"
    echo "   ctest --preset $*: $count tests"
}

check_hand_configured_presets() {
    local release_folder sanitize_folder preset label
    echo "== the test presets after a hand-made configure of their folders"
    release_folder="$(preset_folder release)"
    sanitize_folder="$(preset_folder sanitize)"
    cmake -S . -B "$release_folder" -DPYRELUX_TESTS=OFF -DPYRELUX_BENCH=OFF > /dev/null
    cmake -S . -B "$sanitize_folder" -DPYRELUX_TESTS=OFF > /dev/null
    for _ in 1 2; do
        configure_preset release
        configure_preset sanitize
    done

    # GoogleTest programs list their tests only once built; one small
    # program of each of the labels unit and gl, and the soak (the sanitizer
    # build's only long test), are enough to show that the suite is
    # configured. The other e2e tests are listed without a build. The
    # release build is asked through its preset of each label.
    echo "== build a unit, a gl and a long test program in each test folder"
    for preset in release sanitize; do
        cmake --build --preset "$preset" -j "$(nproc)" --target platform_tests startup_tests e2e_soak_tests > /dev/null ||
            fail "preset $preset cannot build its test programs"
    done
    for label in unit gl e2e long; do
        check_listed "$label"
        check_listed sanitize -L "^$label\$"
    done
}
