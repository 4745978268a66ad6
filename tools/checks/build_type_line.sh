# shellcheck shell=bash
# check_build_type_line SCRATCH: a plain configure that names no build type
# says, in one status line, that it builds Release, and builds Release (the
# compiler flags of CMake's Release type);
# one that names a type, or whose folder keeps one from before, and the
# presets' configure say nothing of it. Configures one folder of SCRATCH
# again and again, without the suite, as only the first configure is slow.
# Sourced by check_scripts.sh; run in the sources' root.

build_type_line="Pyrelux: no build type given; building Release"

# Each case, run in this order on the same folder: what it is, the
# configure's options (split on spaces), and whether the line is "said"
# or "silent".
build_type_cases=(
    "no build type|-DPYRELUX_TESTS=OFF -DPYRELUX_BENCH=OFF|said"
    "the Debug type|-DCMAKE_BUILD_TYPE=Debug|silent"
    "no option, the folder keeping Debug|-DPYRELUX_TESTS=OFF|silent"
    "the type emptied again|-DCMAKE_BUILD_TYPE=|said"
)

# count_lines OUT: how many times the configure's output says the line, as
# a status line.
count_lines() {
    grep -cxF -- "-- $build_type_line" <<< "$1" || true
}

check_build_type_line() {
    local folder=$1/plain-configure case what options expected out count
    echo "== the build type a plain configure chooses"
    for case in "${build_type_cases[@]}"; do
        IFS='|' read -r what options expected <<< "$case"
        # shellcheck disable=SC2086 # the case's options are split on purpose
        out="$(cmake -S . -B "$folder" $options 2>&1)" || fail "a configure with $what failed: $out"
        count="$(count_lines "$out")"
        if [ "$expected" = said ]; then
            [ "$count" -eq 1 ] || fail "a configure with $what said '$build_type_line' $count times, not once: $out"
            # The build is the Release it names.
            grep -qE '^CXX_FLAGS = -O3 -DNDEBUG ' "$folder/CMakeFiles/pyrelux.dir/flags.make" ||
                fail "a configure with $what does not build Release: $(grep CXX_FLAGS "$folder/CMakeFiles/pyrelux.dir/flags.make")"
        else
            [ "$count" -eq 0 ] || fail "a configure with $what said '$build_type_line': $out"
        fi
        echo "   $what: $expected"
    done
    rm -rf "$folder"
    out="$(cmake --preset run 2>&1)" || fail "the run preset does not configure: $out"
    [ "$(count_lines "$out")" -eq 0 ] || fail "the run preset's configure said '$build_type_line': $out"
    echo "   the run preset: silent"
}
