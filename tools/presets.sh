# shellcheck shell=bash
# The set-up scripts' way into CMakePresets.json, which names every build
# and test run the project has and sets every option each depends on, so
# that whatever a folder's cache holds from an earlier run (or from a
# configure by hand) cannot change what a command builds. Sourced by
# run_demo.sh, run_tests.sh and check_scripts.sh.

pyrelux_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# preset_folder PRESET: the build folder of a configure preset.
preset_folder() {
    cmake -DPRESET="$1" -P "$pyrelux_root/tools/preset_folder.cmake"
}

# configure_preset PRESET: configures the preset's folder. A folder
# configured from another source tree (a copied clone) is started afresh,
# as CMake refuses to reuse it.
configure_preset() {
    local preset=$1 dir
    dir="$(preset_folder "$preset")"
    if [ -f "$dir/CMakeCache.txt" ] &&
        ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$pyrelux_root" "$dir/CMakeCache.txt"; then
        echo "== $dir was configured for another source folder; starting it afresh"
        rm -rf "$dir"
    fi
    (cd "$pyrelux_root" && cmake --preset "$preset" > /dev/null)
}
