#!/usr/bin/env bash
# Checks of the test command's report of skipped tests (tools/skip_report.sh)
# on a small CTest project of its own: a GoogleTest program with a test that
# calls GTEST_SKIP, and plain tests, one that skips through its exit status.
# The report must name each skipped test with its own reason, and every file
# it names must still hold those reasons after a later listing with
# ctest -N, as the test command's label checks make, has written ctest's
# log afresh. A run that skips nothing reports nothing and leaves no list
# of an earlier run's skips.
#
#   skip_report_test.sh SOURCE-ROOT
set -euo pipefail
# shellcheck source=tools/skip_report.sh
source "$1/tools/skip_report.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/pyrelux-skip-report-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

gtest_reason="no frobnicator on this machine: install frob"
plain_reason="the plain check needs a tool that is absent"
# Printed by tests that pass; the report must not carry them.
passing_words="nothing to report from a test that passed"

# The skipping plain test's name begins the name of one that passes, so
# that a report matching names loosely would carry the passing one's output
# too.
write_project() {
    local src=$1
    mkdir -p "$src"
    cat > "$src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(skip_probe CXX)
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)
add_executable(probe probe.cpp)
target_link_libraries(probe PRIVATE GTest::gtest_main)
gtest_discover_tests(probe)
add_test(NAME "plain check" COMMAND sh -c "echo 'first words'; echo '$plain_reason'; exit 77")
set_tests_properties("plain check" PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME "plain check (passes)" COMMAND sh -c "echo '$passing_words'")
CMAKE
    cat > "$src/probe.cpp" <<CPP
#include <cstdio>
#include <gtest/gtest.h>
TEST(Probe, Skips) { GTEST_SKIP() << "$gtest_reason"; }
TEST(Probe, Passes) { std::puts("$passing_words"); }
CPP
}

# run_tests FOLDER CTEST-OPTION...: a run as a stage of the test command
# makes it, its console output kept in the folder's ctest-output.log.
run_tests() {
    (cd "$1" && ctest -j 2 --output-on-failure "${@:2}" > ctest-output.log 2>&1) ||
        { cat "$1/ctest-output.log"; fail "the probe's tests did not pass"; }
}

# files_named REPORT FOLDER: the files in FOLDER that the report names by
# their path (the reasons themselves name the probe's source file).
files_named() {
    grep -oE '/[^[:space:]():,]+' <<< "$1" | sort -u | while read -r path; do
        [[ ! -f "$path" || "$path" != "$2"/* ]] || echo "$path"
    done
}

check_report() {
    local build=$1 report files file reason
    report="$(report_skips "$build")"
    echo "$report"
    # The listing that follows a stage's run in the test command.
    (cd "$build" && ctest -N > /dev/null)
    for reason in "$gtest_reason" "$plain_reason"; do
        grep -qF "$reason" <<< "$report" || fail "the report does not give the reason '$reason'"
    done
    grep -qE '^[[:space:]]+Probe\.Skips$' <<< "$report" || fail "the report does not name Probe.Skips"
    grep -qE '^[[:space:]]+plain check$' <<< "$report" || fail "the report does not name 'plain check'"
    ! grep -qE '^[[:space:]]+(plain check \(passes\)|Probe\.Passes)$' <<< "$report" ||
        fail "the report names a test that passed"
    ! grep -qF "$passing_words" <<< "$report" || fail "the report carries the output of a test that passed"
    files="$(files_named "$report" "$build")"
    [ -n "$files" ] || fail "the report names no file of the build folder that holds the reasons"
    while read -r file; do
        for reason in "$gtest_reason" "$plain_reason"; do
            grep -qF "$reason" "$file" ||
                fail "$file, named by the report, lacks '$reason' after ctest -N"
        done
        ! grep -qF "$passing_words" "$file" || fail "$file carries the output of a test that passed"
    done <<< "$files"
}

# A later run that skips nothing: no report, and no file left from before.
check_no_skips() {
    local build=$1 report
    run_tests "$build" -R 'passes|Passes'
    report="$(report_skips "$build")"
    [ -z "$report" ] || fail "a run that skipped nothing reported: $report"
    [ ! -e "$build/skipped-tests.log" ] || fail "a run that skipped nothing left skipped-tests.log of an earlier run"
}

write_project "$work/src"
cmake -S "$work/src" -B "$work/build" > "$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "the probe project did not configure"; }
cmake --build "$work/build" -j 2 > "$work/build.log" 2>&1 ||
    { cat "$work/build.log"; fail "the probe project did not build"; }
run_tests "$work/build"
check_report "$work/build"
check_no_skips "$work/build"
echo "skip_report_test.sh: passed"
