#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (window tests on a private X server).
# Usage: scripts/test.sh [preset [ctest options...]]
#   preset: "default"; "sanitize" runs under ASan and UBSan; "tsan" runs the device and display
#   tests under ThreadSanitizer. The ctest options pick tests, e.g. -L platform_d3d9_test.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true

bash scripts/install-deps.sh --tests
if [ "$preset" = sanitize ]; then
  # The program by design never frees its application at the end: leaks are not errors here.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
fi
if [ "$preset" = tsan ]; then
  # A race fails the test that shows it, in the test and in the saver programs it starts.
  export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}"
fi
if [ "$preset" = default ]; then
  # The default run also tests the Windows build under Wine: it is built first.
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$(nproc)"
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

run_ctest=(ctest --preset "$preset" -j "$(nproc)" "$@")
if command -v xvfb-run >/dev/null; then
  # -noreset: an X server resets when its last client leaves and, while it resets, refuses new
  # connections without a word. Between two window tests on a loaded machine a program's first
  # connection can land in that moment. A desktop's server never resets while its session runs.
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "${run_ctest[@]}"
else
  "${run_ctest[@]}"
fi
