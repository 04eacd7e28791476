#!/usr/bin/env bash
# Builds Orbitalis and runs it: in a window where there is a display, otherwise headless,
# writing a few frames as PNG files. Any arguments are passed to the program instead
# (for example "/c" for the configuration dialog, or "/s" for full screen).
#
# The program reads settings.txt from its current directory; this script runs it in the
# folder named by ORBITALIS_HOME (default: run/ in the repository), so settings persist.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
home="${ORBITALIS_HOME:-$repo/run}"

bash "$repo/scripts/install-deps.sh"
(cd "$repo" && cmake --preset release >/dev/null &&
  cmake --build --preset release -j "$(nproc)" --target orbitalis)
exe="$repo/build/release/bin/orbitalis"

mkdir -p "$home"
cd "$home"
if [ $# -gt 0 ]; then
  exec "$exe" "$@"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" --window
fi
echo "No display: recording frames into $home/frames"
exec "$exe" --record "$home/frames"
