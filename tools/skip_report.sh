# shellcheck shell=bash
# The tests a ctest run skipped, each with the reason it printed, taken from
# ctest's own log of the run before a later ctest call in the same folder (a
# listing with -N, say) writes that log afresh. Sourced by run_tests.sh.

# skipped_tests CONSOLE-LOG: the names of the tests that ctest's console
# output lists as skipped, one a line.
skipped_tests() {
    sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' "$1"
}

# test_output LAST-TEST-LOG NAME: what the test of exactly that name
# printed, as ctest's log of the run (Testing/Temporary/LastTest.log) holds
# it, between its "Output:" rule and "<end of output>".
test_output() {
    awk -v name="$2" '
        inside && $0 == "<end of output>" { inside = 0; current = ""; next }
        inside { print; next }
        /^[0-9]+\/[0-9]+ Test: / { current = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", current); next }
        current == name && $0 == "Output:" { getline; inside = 1 }
    ' "$1"
}

# reason_lines: the test's own words from its output on stdin, without
# GoogleTest's framing (the run and result lines, the rules, the filter
# note) and blank lines.
reason_lines() {
    grep -vE '^\[ *(RUN|OK|SKIPPED|PASSED|FAILED) *\]|^\[(=+|-+)\]|^Note: Google Test filter|^Running main\(\) from |^[[:space:]]*$' || true
}

# Lines of a test's reason shown on the console; the file has them all.
skip_reason_shown=6

# report_skips STAGE-FOLDER: names every test that the last ctest run in
# STAGE-FOLDER skipped (its console output kept in ctest-output.log there),
# each with its reason, and keeps every such test's whole output in
# STAGE-FOLDER/skipped-tests.log, which no later ctest call rewrites. A run
# that skipped nothing leaves no such file, so none is left from an earlier
# run either.
report_skips() {
    local folder=$1 report names name reason
    report="$folder/skipped-tests.log"
    rm -f "$report"
    mapfile -t names < <(skipped_tests "$folder/ctest-output.log")
    [ ${#names[@]} -gt 0 ] || return 0
    for name in "${names[@]}"; do
        { echo "== $name"; test_output "$folder/Testing/Temporary/LastTest.log" "$name"; echo; } >> "$report"
    done
    echo "== skipped at run time, each with its reason (their whole output is kept in $report):"
    for name in "${names[@]}"; do
        echo "   $name"
        reason="$(test_output "$folder/Testing/Temporary/LastTest.log" "$name" | reason_lines)"
        if [ -z "$reason" ]; then
            echo "      (it printed no reason)"
            continue
        fi
        head -n "$skip_reason_shown" <<< "$reason" | sed 's/^/      /'
        if [ "$(wc -l <<< "$reason")" -gt "$skip_reason_shown" ]; then
            echo "      (more in $report)"
        fi
    done
}
