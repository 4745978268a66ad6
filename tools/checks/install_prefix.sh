# shellcheck shell=bash
# check_install_prefix SCRATCH: a user installs into a prefix of their own
# (here SCRATCH/prefix) straight from the run command's build, with nothing
# else built. Sourced by check_scripts.sh.

check_install_prefix() {
    local scratch=$1 run_folder
    run_folder="$(preset_folder run)"
    echo "== the run preset's build installs into a prefix"
    cmake --build --preset run -j "$(nproc)" > /dev/null || fail "the run preset does not build"
    cmake --install "$run_folder" --prefix "$scratch/prefix" > /dev/null ||
        fail "the run preset's build cannot be installed into a prefix"
    "$scratch/prefix/bin/pyrelux" --version > /dev/null ||
        fail "the command installed from the run preset's build does not answer"
    echo "   installed into $scratch/prefix"
}
