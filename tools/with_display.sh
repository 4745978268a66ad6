#!/usr/bin/env bash
# Runs a command with an X display: the one on DISPLAY when a server answers
# there, otherwise a private Xvfb of its own (a free display number of its
# choosing, never reset while the command's clients come and go), stopped
# when the command ends. The command's exit status is this script's.
#
# Usage: bash tools/with_display.sh COMMAND [ARGUMENT...]
#   e.g. bash tools/with_display.sh ctest --preset gl -j 4
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source-path=SCRIPTDIR source=x_display.sh
source "$here/x_display.sh"

if [ $# -eq 0 ]; then
    echo "usage: bash tools/with_display.sh COMMAND [ARGUMENT...]" >&2
    exit 2
fi
if display_answers; then
    exec "$@"
fi
if ! command -v Xvfb > /dev/null; then
    echo "with_display.sh: no X server answers and Xvfb is missing; install the test packages: bash tools/install_packages.sh test" >&2
    exit 1
fi

trap 'kill "$virtual_display_pid" 2> /dev/null || true; wait "$virtual_display_pid" 2> /dev/null || true' EXIT
# shellcheck disable=SC2119 # the default screen: the size is an optional argument
start_virtual_display
echo "with_display.sh: DISPLAY=$DISPLAY, a virtual X server of its own" >&2
status=0
"$@" || status=$?
exit "$status"
