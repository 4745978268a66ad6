#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# twice: a release build, then a build with AddressSanitizer and
# UndefinedBehaviorSanitizer. Uses a virtual X server when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_packages.sh test

jobs="$(nproc)"
export LIBGL_ALWAYS_SOFTWARE=1

run_suite() {
  local build_dir=$1
  shift
  cmake -S . -B "$build_dir" "$@" >/dev/null
  cmake --build "$build_dir" -j "$jobs"
  local ctest_cmd=(ctest --test-dir "$build_dir" --output-on-failure -j "$jobs")
  if [ -n "${DISPLAY:-}" ]; then
    "${ctest_cmd[@]}"
  else
    xvfb-run -a -s "-screen 0 1024x768x24" "${ctest_cmd[@]}"
  fi
}

echo "== release build and tests"
run_suite build -DCMAKE_BUILD_TYPE=Release

# The GL driver unloads itself before the leak check runs, so its own
# allocations cannot be told apart from ours; memory errors and undefined
# behaviour are still reported and fail the run.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== sanitizer build and tests"
run_suite build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYRELUX_SANITIZE=ON -DPYRELUX_BENCH=OFF
