#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing Pyrelux
# needs and that this machine lacks. Usage: install_packages.sh [build|test]
set -euo pipefail

# x11-utils gives xdpyinfo, which tells whether a display answers; dpkg-dev
# and file are what CPack needs to build the Debian package.
build_packages=(g++ cmake make pkg-config freeglut3-dev libglu1-mesa-dev libgl-dev
                libgl1-mesa-dri libfreetype-dev fonts-dejavu-core libpng-dev x11-utils
                dpkg-dev file)
# lintian, desktop-file-utils and man-db judge the package, the menu entry
# and the manual page; openbox is the window manager the install test runs;
# and the script check runs shellcheck over every shell script.
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth xdotool libx11-dev
               libxtst-dev libxfixes-dev clang libclang-rt-dev lintian desktop-file-utils man-db openbox
               shellcheck)

wanted=("${build_packages[@]}")
if [ "${1:-build}" = "test" ]; then
    wanted+=("${test_packages[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=(env DEBIAN_FRONTEND=noninteractive)
[ "$(id -u)" -ne 0 ] && as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
