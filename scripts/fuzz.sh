#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang 14, ASan and UBSan) and runs each one for
# SECONDS (default 60), starting from its seeds in fuzz/corpus/<name>. What a run learns is kept
# in build/fuzz/corpus/<name>, so later runs go on from there; a finding lands in
# build/fuzz/findings/ and makes the script fail.
# Usage: scripts/fuzz.sh [SECONDS] [more libFuzzer options, e.g. -jobs=2 -workers=2]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true

bash scripts/install-deps.sh --tests
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target settings_fuzzer device_fuzzer

findings="$PWD/build/fuzz/findings"
mkdir -p "$findings"
status=0
for name in settings device; do
  corpus="$PWD/build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  echo "== ${name}_fuzzer for ${seconds} s"
  # Paths are absolute: the settings fuzzer works in a folder of its own.
  if ! build/fuzz/bin/${name}_fuzzer -max_total_time="$seconds" -max_len=4096 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$name-" "$@" \
      "$corpus" "$PWD/fuzz/corpus/$name"; then
    echo "${name}_fuzzer failed; a finding is written to $findings" >&2
    status=1
  fi
done
exit $status
