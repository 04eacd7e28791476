#!/usr/bin/env bash
# What the saver costs a machine, beside a software OpenGL drawing the same scene: each saver
# given runs in -root on a private 1280x1024 X server at the default and the largest settings,
# then llvmpipe_reference (Mesa's llvmpipe) draws the same scene; for each, processor time of
# all threads (utime + stime from /proc/PID/stat) over a fixed interval after a warm-up, and
# frames a second. Then the same pinned to two processors (taskset -c 0,1).
#
# Usage: bench/root-cost.sh [SAVER...]   (default: build/default/bin/orbitalis)
# Environment: WARMUP and SECONDS_MEASURED (default 12 and 10), REFERENCE (the GL program).
#
# The figure compared is processor time per frame x 30 (all threads): the cores a program
# needs to show 30 frames a second. For the saver, which keeps 30, that is its cores; the
# reference may fall behind at the largest settings, and is then charged per frame it drew.
#
# The saver's frames are counted by its write system calls (/proc/PID/io syscw): it flushes its
# X connection once per presented frame and writes nothing else while it runs. The reference
# reports its own frames.
set -euo pipefail
cd "$(dirname "$0")/.."
savers=("$@")
[ ${#savers[@]} -eq 0 ] && savers=(build/default/bin/orbitalis)
reference="${REFERENCE:-build/default/bin/llvmpipe_reference}"
warmup="${WARMUP:-12}"
measured="${SECONDS_MEASURED:-10}"
tick=$(getconf CLK_TCK)

work=$(mktemp -d)
exec 3> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/displayfd" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/displayfd")"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
writes() { awk '/^syscw/ {print $2}' "/proc/$1/io"; }

# measure PID: prints "cores frames_per_second" over the measured interval after the warm-up.
measure() {
  local pid=$1
  sleep "$warmup"
  local c0 w0 t0 c1 w1 t1
  c0=$(cpu_ticks "$pid"); w0=$(writes "$pid"); t0=$(date +%s.%N)
  sleep "$measured"
  c1=$(cpu_ticks "$pid"); w1=$(writes "$pid"); t1=$(date +%s.%N)
  awk -v c="$((c1 - c0))" -v w="$((w1 - w0))" -v t0="$t0" -v t1="$t1" -v hz="$tick" \
    'BEGIN { printf "%.3f %.1f\n", c / hz / (t1 - t0), w / (t1 - t0) }'
}

run_saver() { # saver settings pin
  local folder="$work/run"
  rm -rf "$folder"; mkdir -p "$folder"
  [ -n "$2" ] && echo "$2" > "$folder/settings.txt"
  local program
  program=$(realpath "$1")
  (cd "$folder" && exec $3 "$program" -root > /dev/null 2>&1) &
  local pid=$!
  local result
  result=$(measure "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$result"
}

run_reference() { # bodies pin
  LIBGL_ALWAYS_SOFTWARE=1 $2 "$reference" "$1" "$((warmup + measured + 2))" > "$work/ref.out" 2>/dev/null &
  local pid=$!
  local result
  result=$(measure "$pid")
  wait "$pid" || true
  # frames a second and wall time per frame from the reference itself
  awk -v r="$result" -v s="$((warmup + measured + 2))" \
    '{ split(r, a, " "); printf "%s %.1f %s\n", a[1], $2 / s, $4 }' "$work/ref.out"
}

printf "%-9s %-6s %-44s %6s %6s %12s %s\n" settings pinned program cores fps "cpu/frame*30" "ratio to llvmpipe"
per_frame_x30() { awk -v c="$1" -v f="$2" 'BEGIN { printf "%.3f", c * 30 / f }'; }
for pin in "" "taskset -c 0,1"; do
  for setting in default largest; do
    if [ $setting = default ]; then text=""; bodies=11; else text="100 2000 0.1 20 1000 1 1"; bodies=101; fi
    read -r ref_cores ref_fps ref_ms < <(run_reference $bodies "$pin")
    ref_x30=$(per_frame_x30 "$ref_cores" "$ref_fps")
    printf "%-9s %-6s %-44s %6s %6s %12s (%s ms a frame)\n" $setting "${pin:+0,1}" llvmpipe "$ref_cores" "$ref_fps" "$ref_x30" "$ref_ms"
    for saver in "${savers[@]}"; do
      read -r cores fps < <(run_saver "$saver" "$text" "$pin")
      x30=$(per_frame_x30 "$cores" "$fps")
      ratio=$(awk -v a="$x30" -v b="$ref_x30" 'BEGIN { printf "%.3f", a / b }')
      printf "%-9s %-6s %-44s %6s %6s %12s %s\n" $setting "${pin:+0,1}" "$saver" "$cores" "$fps" "$x30" "$ratio"
    done
  done
done
