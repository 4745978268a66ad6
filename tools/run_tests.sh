#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite,
# under a virtual X server when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_packages.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
export LIBGL_ALWAYS_SOFTWARE=1
ctest_cmd=(ctest --test-dir build --output-on-failure -j "$(nproc)")
if [ -n "${DISPLAY:-}" ]; then
  "${ctest_cmd[@]}"
else
  xvfb-run -a -s "-screen 0 1024x768x24" "${ctest_cmd[@]}"
fi
