#!/usr/bin/env bash
# Installs what is missing, builds, and starts the demo in the folder that
# holds its images.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_packages.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPYRELUX_TESTS=OFF -DPYRELUX_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target pyrelux demo_images
cd build
exec ./pyrelux "$@"
