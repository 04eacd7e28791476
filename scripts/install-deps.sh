#!/usr/bin/env bash
# Installs the Debian packages that Orbitalis needs, when missing: what building and running it
# need, and with --tests also what the tests need.
# Usage: scripts/install-deps.sh [--tests]
set -euo pipefail

# Building (the release build includes the benchmarks) and running: a window, a full screen, a
# preview inside another window, a recording into PNG files, the frame-rate text. Python runs
# at build time: it makes the dialog's tables and the icon from the resource script.
build_packages=(
  cmake g++ make pkg-config python3
  libsdl2-dev libsdl2-ttf-dev libx11-dev libxext-dev libfontconfig-dev fontconfig fonts-dejavu-core
  libpng-dev
  libbenchmark-dev
)

# The tests, the format check, the fuzzers and the OpenGL yardstick of the benchmarks, beside
# what building needs: the window tests' private X server and the tools that drive and look at
# it, the real xscreensaver, the manual page's formatter; and the Windows build with what tests
# and packs it (mingw-w64, Wine, NSIS).
test_packages=(
  clang-format
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev
  libgl-dev libopengl-dev libgl1-mesa-dri
  xvfb xauth xdotool x11-utils x11-apps imagemagick
  xscreensaver xscreensaver-data man-db
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64 nsis
)

packages=("${build_packages[@]}")
case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
