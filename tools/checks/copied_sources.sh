# shellcheck shell=bash
# check_copied_sources SOURCES SCRATCH: a build folder configured from one
# copy of the sources (SOURCES, already configured with the run preset) and
# then found in another copy is started afresh, as CMake refuses to reuse
# it. Sourced by check_scripts.sh.

check_copied_sources() {
    local sources=$1 scratch=$2 copy run_folder copy_folder
    run_folder="$(preset_folder run)"
    echo "== a build folder made from another copy of the sources"
    copy="$scratch/copy"
    cp -a "$sources" "$copy"
    # shellcheck source=tools/presets.sh
    (source "$copy/tools/presets.sh" && configure_preset run) ||
        fail "a folder configured from another copy cannot be configured again"
    copy_folder="$copy${run_folder#"$sources"}"
    grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$copy" "$copy_folder/CMakeCache.txt" ||
        fail "$copy_folder still belongs to another copy of the sources"
    rm -rf "$copy"
}
