# Where each set-up command builds, and with which options. Sourced by
# run_demo.sh, run_tests.sh and check_scripts.sh, so that the check runs the
# very configure steps the commands run.
#
# The run command owns build/; the test command owns build-test/. Every
# option a command depends on is set on each configure, so whatever a
# folder's cache holds from an earlier run (or from a hand-made configure)
# cannot change what the command builds.

pyrelux_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

demo_build_dir="$pyrelux_root/build"
demo_options=(-DCMAKE_BUILD_TYPE=Release -DPYRELUX_SANITIZE=OFF -DPYRELUX_TESTS=OFF -DPYRELUX_BENCH=OFF)

test_release_dir="$pyrelux_root/build-test/release"
test_release_options=(-DCMAKE_BUILD_TYPE=Release -DPYRELUX_SANITIZE=OFF -DPYRELUX_TESTS=ON -DPYRELUX_BENCH=ON)

test_sanitize_dir="$pyrelux_root/build-test/sanitize"
test_sanitize_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYRELUX_SANITIZE=ON -DPYRELUX_TESTS=ON -DPYRELUX_BENCH=OFF)

# Every test carries exactly one of these labels.
test_labels=(unit gl e2e long)

# configure_folder DIR OPTION...: a folder configured from another source
# tree (a copied clone) is started afresh, as CMake refuses to reuse it.
configure_folder() {
    local dir=$1
    shift
    local cache="$dir/CMakeCache.txt"
    if [ -f "$cache" ] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$pyrelux_root" "$cache"; then
        echo "== $dir was configured for another source folder; starting it afresh"
        rm -rf "$dir"
    fi
    cmake -S "$pyrelux_root" -B "$dir" "$@" > /dev/null
}

configure_demo() { configure_folder "$demo_build_dir" "${demo_options[@]}"; }
configure_test_release() { configure_folder "$test_release_dir" "${test_release_options[@]}"; }
configure_test_sanitize() { configure_folder "$test_sanitize_dir" "${test_sanitize_options[@]}"; }
