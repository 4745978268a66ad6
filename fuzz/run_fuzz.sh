#!/usr/bin/env bash
# Seeds the BMP decoder's fuzz target (libFuzzer with the address and
# undefined-behaviour sanitizers, built by the fuzz preset) and runs it for
# a bounded time.
#
#   fuzz/run_fuzz.sh FUZZER [seed-folder] [seconds]
#
# FUZZER:      the fuzz target, as built by
#              cmake --preset fuzz && cmake --build --preset fuzz
#              (build-test/fuzz/bmp_decode_fuzz).
# seed-folder: BMP files found in it (three levels deep) join the corpus,
#              e.g. a build folder holding the demo's generated images.
# seconds:     fuzzing time, default 60.
# The inputs kept in fuzz/corpus/ join the corpus too.
# FUZZ_WORK_DIR, if set, keeps the corpus, log and any crash inputs there;
# otherwise a temporary folder is used and removed after a clean run.
# FUZZ_MINIMISE_INTO, if set, names a folder that receives, after a clean run,
# the smallest set of inputs of at most 4 KiB that reach all the coverage the
# corpus reached (libFuzzer's merge); fuzz/corpus/ was made so, e.g.
#   FUZZ_MINIMISE_INTO=fuzz/corpus fuzz/run_fuzz.sh build-test/fuzz/bmp_decode_fuzz build-test/release 300
# Exits non-zero on a missing fuzzer, crash, hang or sanitizer report.
set -euo pipefail

fuzzer="${1:-}"
seed_folder="${2:-}"
seconds="${3:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "run_fuzz.sh: seconds must be a whole number above 0, not '$seconds'" >&2
    exit 2
fi
if [ -z "$fuzzer" ] || [ ! -x "$fuzzer" ]; then
    echo "run_fuzz.sh: no fuzzer at '$fuzzer'; build it with clang and libFuzzer (apt-get install clang libclang-rt-dev):" >&2
    echo "    cmake --preset fuzz && cmake --build --preset fuzz" >&2
    exit 1
fi
fuzzer="$(cd "$(dirname "$fuzzer")" && pwd)/$(basename "$fuzzer")"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kept_corpus="$root/fuzz/corpus"
minimised_max_len=4096
header_bytes=54
max_len=$((header_bytes + 3 * 256 * 256 + 256))  # a whole 256-pixel image and some
per_input_timeout=10                              # seconds before an input counts as a hang
grace=120                                         # seconds past the run before it is killed

if [ -n "${FUZZ_WORK_DIR:-}" ]; then
    work="$FUZZ_WORK_DIR"
    keep_work=1
    mkdir -p "$work" || exit 2
else
    work="$(mktemp -d "${TMPDIR:-/tmp}/pyrelux-fuzz-XXXXXX")" || exit 2
    keep_work=0
fi
work="$(cd "$work" && pwd)"
corpus="$work/corpus"
mkdir -p "$corpus"
rm -f "$work"/crash-* "$work"/timeout-* "$work"/leak-* "$work"/oom-* "$work"/slow-unit-*

echo "== fuzzer $fuzzer"

# Little-endian bytes of a number, as escapes for printf's %b.
le_bytes() {
    local value=$1 count=$2 i out=""
    for ((i = 0; i < count; i++)); do
        out+="\\0$(printf '%03o' $(((value >> (8 * i)) & 255)))"
    done
    printf '%s' "$out"
}

# A 54-byte header of a bottom-up 24-bit BMP of side x side pixels.
bmp_header() {
    local side=$1 pixels=$((3 * $1 * $1))
    printf '%b' "BM$(le_bytes $((header_bytes + pixels)) 4)$(le_bytes 0 4)$(le_bytes $header_bytes 4)"
    printf '%b' "$(le_bytes 40 4)$(le_bytes "$side" 4)$(le_bytes "$side" 4)$(le_bytes 1 2)$(le_bytes 24 2)"
    printf '%b' "$(le_bytes 0 4)$(le_bytes "$pixels" 4)$(le_bytes 2835 4)$(le_bytes 2835 4)"
    printf '%b' "$(le_bytes 0 4)$(le_bytes 0 4)"
}

# count bytes of value (octal escape, e.g. 377).
repeat_byte() { head -c "$1" /dev/zero | tr '\0' "\\$2"; }

echo "== seeding $corpus"
: > "$corpus/seed-empty"
bmp_header 128 > "$corpus/seed-header-only"
{ bmp_header 128; repeat_byte $((3 * 128)) 200; printf '\001\002'; } > "$corpus/seed-short-128"
{ bmp_header 128; repeat_byte $((3 * 128 * 128)) 377; } > "$corpus/seed-white-128"
{ bmp_header 128; repeat_byte $((3 * 128 * 128)) 0; repeat_byte 100 101; } > "$corpus/seed-black-128-trailing"
ramp="$work/ramp"
for ((b = 0; b < 256; b++)); do printf '%b' "\\0$(printf '%03o' "$b")"; done > "$ramp"
{ bmp_header 256; for ((i = 0; i < 3 * 256; i++)); do cat "$ramp"; done; } > "$corpus/seed-ramp-256"
rm -f "$ramp"

kept=0
for file in "$kept_corpus"/*; do
    [ -f "$file" ] || continue
    cp "$file" "$corpus/kept-$(basename "$file")"
    kept=$((kept + 1))
done
echo "   $kept inputs from $kept_corpus"

if [ -n "$seed_folder" ]; then
    if [ -d "$seed_folder" ]; then
        found=0
        while IFS= read -r -d '' file; do
            cp "$file" "$corpus/image-$found-$(basename "$file")" && found=$((found + 1))
        done < <(find "$seed_folder" -maxdepth 3 -type f -iname '*.bmp' -size -1024k -print0 | head -z -n 64)
        echo "   $found BMP files from $seed_folder"
    else
        echo "   no folder $seed_folder; own seeds only"
    fi
fi

# minimise_into DIR: replaces DIR's inputs by a minimal set of the corpus's.
minimise_into() {
    local into=$1 small="$work/small" merged="$work/merged"
    rm -rf "$small" "$merged"
    mkdir -p "$small" "$merged" "$into"
    find "$corpus" -maxdepth 1 -type f -size -$((minimised_max_len + 1))c -exec cp {} "$small/" \;
    (cd "$work" && "$fuzzer" -merge=1 -max_len="$minimised_max_len" "$merged" "$small") \
        > "$work/merge.log" 2>&1
    find "$into" -maxdepth 1 -type f -delete
    cp "$merged"/* "$into/"
    echo "== $(find "$into" -maxdepth 1 -type f | wc -l) inputs minimised into $into"
}

echo "== fuzzing for $seconds s"
log="$work/fuzz.log"
status=0
(cd "$work" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    timeout --kill-after=10 $((seconds + grace)) "$fuzzer" \
        -max_total_time="$seconds" -timeout="$per_input_timeout" -rss_limit_mb=2048 \
        -max_len="$max_len" -artifact_prefix="$work/" -print_final_stats=1 \
        "$corpus") > "$log" 2>&1 || status=$?
tail -n 15 "$log"

failed=0
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "run_fuzz.sh: the fuzzer did not stop in time (hang)" >&2
    failed=1
elif [ "$status" -ne 0 ]; then
    echo "run_fuzz.sh: the fuzzer exited with status $status" >&2
    failed=1
fi
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "$log"; then
    echo "run_fuzz.sh: sanitizer or fuzzer report in $log" >&2
    failed=1
fi
if compgen -G "$work/crash-*" > /dev/null || compgen -G "$work/timeout-*" > /dev/null ||
    compgen -G "$work/leak-*" > /dev/null || compgen -G "$work/oom-*" > /dev/null; then
    echo "run_fuzz.sh: failing inputs kept in $work" >&2
    failed=1
fi

if [ "$failed" -ne 0 ]; then
    echo "run_fuzz.sh: FAILED; log, corpus and inputs in $work" >&2
    exit 1
fi
echo "run_fuzz.sh: no crash, hang or sanitizer report in $seconds s"
if [ -n "${FUZZ_MINIMISE_INTO:-}" ]; then
    minimise_into "$FUZZ_MINIMISE_INTO"
fi
[ "$keep_work" -eq 1 ] || rm -rf "$work"
exit 0
