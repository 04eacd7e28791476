#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang 14, ASan and UBSan) and runs each one for
# SECONDS (default 60), starting from its seeds in fuzz/corpus/<name>; the device's fuzzer spends
# half of it drawing as a processor without AVX2 would. What a run learns is kept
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
# run NAME SECONDS [environment...]: one fuzzer for that long from its corpus and seeds.
run() {
  local name=$1 time=$2
  shift 2
  local corpus="$PWD/build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  echo "== ${name}_fuzzer for ${time} s $*"
  # Paths are absolute: the settings fuzzer works in a folder of its own.
  if ! env "$@" build/fuzz/bin/${name}_fuzzer -max_total_time="$time" -max_len=4096 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$name-" "${options[@]}" \
      "$corpus" "$PWD/fuzz/corpus/$name"; then
    echo "${name}_fuzzer failed; a finding is written to $findings" >&2
    status=1
  fi
}
options=("$@")
run settings "$seconds"
# The device's loops have portable twins of their AVX2 versions: half the time goes to each.
run device $(( (seconds + 1) / 2 )) ORBITALIS_CPU_WITHOUT=
run device $(( seconds / 2 > 0 ? seconds / 2 : 1 )) ORBITALIS_CPU_WITHOUT=avx2
exit $status
