# shellcheck shell=bash
# check_shellcheck FILE...: every shell script among the project's files
# (those with a shell's #! line or named *.sh or *.sh.in) and among the
# scripts the run preset's build writes from templates (the installed
# launcher) passes shellcheck -x. Sourced by check_scripts.sh.

# is_shell_script FILE: named as a shell script, or run by a shell.
is_shell_script() {
    case "$1" in
        *.sh | *.sh.in) return 0 ;;
    esac
    head -c 100 "$1" | tr -d '\0' | head -n 1 |
        grep -qE '^#![[:space:]]*/(usr/)?bin/(env[[:space:]]+)?(ba|da|k)?sh([[:space:]]|$)'
}

# run_shellcheck WHAT FILE...: shellcheck -x on every shell script given.
run_shellcheck() {
    local what=$1 file scripts=()
    shift
    for file; do
        if is_shell_script "$file"; then
            scripts+=("$file")
        fi
    done
    [ ${#scripts[@]} -gt 0 ] || fail "found no shell script among $what"
    shellcheck -x "${scripts[@]}" || fail "shellcheck finds faults in $what"
    echo "   $what: ${#scripts[@]} clean"
}

check_shellcheck() {
    local run_folder configured
    echo "== shellcheck"
    run_shellcheck "the source tree" "$@"
    configure_preset run
    run_folder="$(preset_folder run)"
    mapfile -d '' configured < <(find "$run_folder" -name CMakeFiles -prune -o -type f -print0)
    run_shellcheck "the scripts the build writes" "${configured[@]}"
}
