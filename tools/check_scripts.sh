#!/usr/bin/env bash
# Checks the set-up scripts themselves, on a scratch copy of the source
# tree. Each check is a file of tools/checks/, one job each, run in this
# order:
#  - shellcheck.sh: every shell script the project has, and those its build
#    writes, passes shellcheck;
#  - added_folders.sh: every folder of tests/ and tools/ with a
#    CMakeLists.txt is added to the build by its parent's list;
#  - install_prefix.sh: the run preset's build installs into a prefix of
#    one's own;
#  - copied_sources.sh: a folder configured from another copy of the
#    sources is started afresh;
#  - build_type_line.sh: a plain configure that names no build type says
#    that it builds Release, and one that names a type says nothing of it;
#  - hand_configured_presets.sh: the test presets after a hand-made
#    configure with the suite switched off still list tests under every
#    label;
#  - empty_test_presets.sh: every test preset fails when it finds no test;
#  - run_without_display.sh: the run command without a display says so and
#    what to do instead, and fails at once, before it installs or builds;
#    given -display, it judges the display named there.
# Usage: check_scripts.sh. Exits non-zero on the first fault it finds.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_root="$(cd "$here/.." && pwd)"
bash "$here/install_packages.sh" test

scratch="$(mktemp -d "${TMPDIR:-/tmp}/pyrelux-script-check-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
sources="$scratch/sources"
mkdir "$sources"
# The project's files: those tracked, and new ones not yet added.
mapfile -d '' project_files < <(cd "$source_root" && git ls-files -z --cached --others --exclude-standard)
(cd "$source_root" && cp --parents -t "$sources" "${project_files[@]}")
echo "== scratch copy of the sources in $sources"

fail() {
    echo "check_scripts.sh: $*" >&2
    exit 1
}

# The presets as the scratch copy's own scripts read them.
# shellcheck source=tools/presets.sh
source "$sources/tools/presets.sh"
# shellcheck source=tools/checks/shellcheck.sh
source "$here/checks/shellcheck.sh"
# shellcheck source=tools/checks/added_folders.sh
source "$here/checks/added_folders.sh"
# shellcheck source=tools/checks/install_prefix.sh
source "$here/checks/install_prefix.sh"
# shellcheck source=tools/checks/copied_sources.sh
source "$here/checks/copied_sources.sh"
# shellcheck source=tools/checks/build_type_line.sh
source "$here/checks/build_type_line.sh"
# shellcheck source=tools/checks/hand_configured_presets.sh
source "$here/checks/hand_configured_presets.sh"
# shellcheck source=tools/checks/empty_test_presets.sh
source "$here/checks/empty_test_presets.sh"
# shellcheck source=tools/checks/run_without_display.sh
source "$here/checks/run_without_display.sh"
cd "$sources"

check_shellcheck "${project_files[@]}"
check_added_folders
check_install_prefix "$scratch"
check_copied_sources "$sources" "$scratch"
check_build_type_line "$scratch"
check_hand_configured_presets
check_empty_test_presets
check_run_without_display "$sources" "$scratch"
echo "check_scripts.sh: the set-up scripts keep their promises"
