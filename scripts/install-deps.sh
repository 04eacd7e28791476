#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Orbitalis need, when missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config clang-format python3
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libx11-dev libfontconfig-dev fontconfig fonts-dejavu-core
  libpng-dev
  libgl-dev libgl1-mesa-dri
  xvfb xauth xdotool x11-utils x11-apps imagemagick
  xscreensaver xscreensaver-data man-db
)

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
