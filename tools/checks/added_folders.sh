# shellcheck shell=bash
# check_added_folders: every folder of tests/ and tools/ with a
# CMakeLists.txt is added to the build by its parent's list. Folders are
# added by name; one left out would build and run nothing, and no test
# would say so. Sourced by check_scripts.sh; run in the sources' root.

check_added_folders() {
    local parent list folder
    echo "== every folder with a CMakeLists.txt is added by its parent"
    for parent in tests tools; do
        for list in "$parent"/*/CMakeLists.txt; do
            folder="$(basename "$(dirname "$list")")"
            grep -qE "^add_subdirectory\($folder\)([[:space:]]|\$)" "$parent/CMakeLists.txt" ||
                fail "$parent/CMakeLists.txt does not add $parent/$folder"
        done
    done
    echo "   tests/ and tools/: every folder added"
}
