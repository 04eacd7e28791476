#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (window tests on a private X server).
# Usage: scripts/test.sh [preset]    (default: "default"; "sanitize" runs under ASan and UBSan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

bash scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

run_ctest=(ctest --preset "$preset" -j "$(nproc)")
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${run_ctest[@]}"
else
  "${run_ctest[@]}"
fi
