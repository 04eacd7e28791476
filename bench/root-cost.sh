#!/usr/bin/env bash
# What the saver costs a machine, beside a software OpenGL drawing the same scene: the savers
# given run in -root, each on a private 1280x1024 X server of its own, at the default and the
# largest settings, then llvmpipe_reference (Mesa's llvmpipe) draws the same scene; for each,
# processor time of all threads (utime + stime from /proc/PID/stat) over a fixed interval after a
# warm-up, and frames a second. Then the same pinned to two processors (the reference and the
# first saver to 0,1, the second saver to 2,3 and so on).
#
# Usage: bench/root-cost.sh [SAVER...]   (default: build/default/bin/orbitalis)
# Environment: WARMUP and SECONDS_MEASURED (default 12 and 10), REFERENCE (the GL program).
#
# The savers given run side by side, started in the same second: a saver seeds its random system
# from the clock, so they draw the same scene under the same load, and their figures compare
# directly (one after the other, the scenes alone moved a saver's figure by 15%).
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
servers=()
trap 'kill "${servers[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
# A private X server for each saver; displays[i] is the i-th one's name.
displays=()
for i in "${!savers[@]}"; do
  exec {fd}> "$work/displayfd.$i"
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset > "$work/xvfb.$i.log" 2>&1 &
  servers+=($!)
  exec {fd}>&-
  for _ in $(seq 100); do
    [ -s "$work/displayfd.$i" ] && break
    sleep 0.1
  done
  displays+=(":$(head -n1 "$work/displayfd.$i")")
done
export DISPLAY="${displays[0]}"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
writes() { awk '/^syscw/ {print $2}' "/proc/$1/io"; }

# measure PID...: prints "cores frames_per_second" of each over the same measured interval after
# the warm-up, one line each.
measure() {
  sleep "$warmup"
  local c0=() w0=() c1=() w1=() t0 t1 pid
  for pid in "$@"; do c0+=("$(cpu_ticks "$pid")"); w0+=("$(writes "$pid")"); done
  t0=$(date +%s.%N)
  sleep "$measured"
  for pid in "$@"; do c1+=("$(cpu_ticks "$pid")"); w1+=("$(writes "$pid")"); done
  t1=$(date +%s.%N)
  local k
  for k in "${!c0[@]}"; do
    awk -v c="$((c1[k] - c0[k]))" -v w="$((w1[k] - w0[k]))" -v t0="$t0" -v t1="$t1" -v hz="$tick" \
      'BEGIN { printf "%.3f %.1f\n", c / hz / (t1 - t0), w / (t1 - t0) }'
  done
}

# run_savers SETTINGS PINNED: every saver at once, each in a folder and on a display of its own,
# started at the beginning of one second; prints "cores frames_per_second" for each.
run_savers() {
  local pids=() i program folder pin
  local now
  now=$(date +%s.%N)
  sleep "$(awk -v n="$now" 'BEGIN { printf "%.3f", int(n) + 1.05 - n }')"
  for i in "${!savers[@]}"; do
    folder="$work/run.$i"
    rm -rf "$folder"; mkdir -p "$folder"
    [ -n "$1" ] && echo "$1" > "$folder/settings.txt"
    program=$(realpath "${savers[$i]}")
    pin=""
    [ -n "$2" ] && pin="taskset -c $((2 * i)),$((2 * i + 1))"
    (cd "$folder" && DISPLAY="${displays[$i]}" exec $pin "$program" -root > /dev/null 2>&1) &
    pids+=($!)
  done
  measure "${pids[@]}"
  kill "${pids[@]}"
  wait "${pids[@]}" 2>/dev/null || true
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
    i=0
    while read -r cores fps; do
      x30=$(per_frame_x30 "$cores" "$fps")
      ratio=$(awk -v a="$x30" -v b="$ref_x30" 'BEGIN { printf "%.3f", a / b }')
      printf "%-9s %-6s %-44s %6s %6s %12s %s\n" $setting "${pin:+$((2 * i)),$((2 * i + 1))}" "${savers[$i]}" "$cores" "$fps" "$x30" "$ratio"
      i=$((i + 1))
    done < <(run_savers "$text" "$pin")
  done
done
