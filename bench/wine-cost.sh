#!/usr/bin/env bash
# What the Windows saver costs under Wine, on its real Direct3D 9 (Wine's wined3d, over Mesa's
# llvmpipe on this machine), beside the Linux build drawing the same scene on our device:
# orbitalis.scr /s under Wine and orbitalis -root, each on a private 1280x1024 X server, both
# started at the beginning of one second (the clock's second seeds the planet system, the same
# on both builds), side by side, at the default settings. For each: processor time of all its
# threads (utime + stime from /proc/PID/stat) over a fixed interval after a warm-up, frames a
# second, and processor time per frame x 30, the cores it needs to show 30 frames a second; for
# Wine also its wineserver's share, which serves the saver's calls into the window system.
#
# Usage: bench/wine-cost.sh [SCR [SAVER]]
#   (default: build/windows/bin/orbitalis.scr and build/default/bin/orbitalis)
# Environment:
#   ROUNDS            rounds (default 3); the figures at the end are the medians of the rounds
#   WARMUP            seconds before measuring (default 15: Wine starts slowly)
#   SECONDS_MEASURED  seconds measured (default 10)
#   CPUS              the processors both run on, with their X servers (default: all)
#   BENCH_PREFIX      the Wine prefix (default build/windows/bench-wine, made on first use with
#                     Wine's own defaults: this measures Wine as a user has it)
#
# Frames: the Linux saver flushes its X connection once per presented frame and writes nothing
# else (/proc/PID/io syscw); Wine's Direct3D says its frame rate once a second on its fps debug
# channel, and the figure is the mean of what it said during the interval. Wine names the OpenGL
# renderer its Direct3D runs on in a note of its d3d channel.
set -euo pipefail
cd "$(dirname "$0")/.."
scr="${1:-build/windows/bin/orbitalis.scr}"
saver="${2:-build/default/bin/orbitalis}"
rounds="${ROUNDS:-3}"
warmup="${WARMUP:-15}"
measured="${SECONDS_MEASURED:-10}"
prefix="$(realpath -m "${BENCH_PREFIX:-build/windows/bench-wine}")"
shared=()
[ -n "${CPUS:-}" ] && shared=(taskset -c "$CPUS")
for program in "$scr" "$saver"; do
  [ -f "$program" ] || { echo "no $program: build the windows and default presets first" >&2; exit 2; }
done
scr=$(realpath "$scr")
saver=$(realpath "$saver")
tick=$(getconf CLK_TCK)

export WINEPREFIX="$prefix" WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
  echo "Making the Wine prefix $prefix (once)" >&2
  WINEDEBUG=-all env -u DISPLAY "${shared[@]}" wineboot -i > /dev/null 2>&1
  WINEDEBUG=-all wineserver -w
fi

work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; WINEDEBUG=-all wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
displays=()
for i in 0 1; do
  exec {fd}> "$work/displayfd.$i"
  "${shared[@]}" Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset > /dev/null 2>&1 &
  pids+=($!)
  exec {fd}>&-
  for _ in $(seq 100); do [ -s "$work/displayfd.$i" ] && break; sleep 0.1; done
  [ -s "$work/displayfd.$i" ] || { echo "Xvfb did not start" >&2; exit 1; }
  displays+=(":$(head -n1 "$work/displayfd.$i")")
done

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rate() { awk -v c="$1" -v t="$2" -v hz="$tick" 'BEGIN { printf "%.3f", c / hz / t }'; }
x30() { awk -v c="$1" -v f="$2" 'BEGIN { printf "%.3f", (f > 0 ? c * 30 / f : 999) }'; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Where the prefix's server listens (Wine names it after the prefix's device and inode).
socket="/tmp/.wine-$(id -u)/$(printf 'server-%x-%x' "$(stat -c %d "$prefix")" "$(stat -c %i "$prefix")")/socket"
folder="$work/linux"
mkdir -p "$folder"
echo "Wine: $(wine --version 2>/dev/null); Direct3D: wined3d over OpenGL, on the renderer below"
printf "%-6s %-28s %6s %6s %7s %s\n" round program cores fps x30 "ratio to the Linux build"
declare -a wine_x30=() linux_x30=() ratios=() server=()
for ((r = 1; r <= rounds; r++)); do
  WINEDEBUG=-all wineserver -k 2>/dev/null || true
  WINEDEBUG=-all wineserver -w
  # The saver's settings stay the defaults: no settings.txt in either folder.
  rm -f "$prefix"/drive_c/users/*/AppData/Local/Orbitalis/settings.txt "$folder/settings.txt"
  # The server of the prefix, in the foreground, so that its processor time can be read too.
  WINEDEBUG=-all "${shared[@]}" wineserver -f -p > /dev/null 2>&1 &
  wineserver_pid=$!
  pids+=("$wineserver_pid")
  for _ in $(seq 100); do [ -S "$socket" ] && break; sleep 0.1; done
  now=$(date +%s.%N)
  sleep "$(awk -v n="$now" 'BEGIN { printf "%.3f", int(n) + 1.05 - n }')"
  DISPLAY="${displays[0]}" WINEDEBUG=-all,+fps,fixme+d3d "${shared[@]}" wine "$scr" /s \
    > /dev/null 2> "$work/wine.log" &
  wine_pid=$!
  (cd "$folder" && DISPLAY="${displays[1]}" exec "${shared[@]}" "$saver" -root > /dev/null 2>&1) &
  linux_pid=$!
  pids+=("$wine_pid" "$linux_pid")
  sleep "$warmup"
  w0=$(cpu_ticks "$wine_pid"); l0=$(cpu_ticks "$linux_pid"); s0=$(cpu_ticks "$wineserver_pid")
  f0=$(awk '/^syscw/ {print $2}' "/proc/$linux_pid/io"); o0=$(stat -c %s "$work/wine.log")
  t0=$(date +%s.%N)
  sleep "$measured"
  w1=$(cpu_ticks "$wine_pid"); l1=$(cpu_ticks "$linux_pid"); s1=$(cpu_ticks "$wineserver_pid")
  f1=$(awk '/^syscw/ {print $2}' "/proc/$linux_pid/io"); o1=$(stat -c %s "$work/wine.log")
  t1=$(date +%s.%N)
  kill "$wine_pid" "$linux_pid" 2>/dev/null || true
  wait "$wine_pid" "$linux_pid" 2>/dev/null || true
  WINEDEBUG=-all wineserver -k 2>/dev/null || true
  wait "$wineserver_pid" 2>/dev/null || true
  seconds=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
  wine_fps=$(tail -c +"$((o0 + 1))" "$work/wine.log" | head -c "$((o1 - o0))" |
    awk '/wined3d_cs_exec_present|swapchain.*@ approx/ && match($0, /approx [0-9.]+/) {
           s += substr($0, RSTART + 7, RLENGTH - 7); n++ } END { printf "%.1f", n ? s / n : 0 }')
  linux_fps=$(awk -v f="$((f1 - f0))" -v t="$seconds" 'BEGIN { printf "%.1f", f / t }')
  wine_cores=$(rate "$((w1 - w0))" "$seconds")
  linux_cores=$(rate "$((l1 - l0))" "$seconds")
  server_cores=$(rate "$((s1 - s0))" "$seconds")
  wx=$(x30 "$wine_cores" "$wine_fps")
  lx=$(x30 "$linux_cores" "$linux_fps")
  ratio=$(awk -v a="$wx" -v b="$lx" 'BEGIN { printf "%.2f", a / b }')
  wine_x30+=("$wx"); linux_x30+=("$lx"); ratios+=("$ratio"); server+=("$server_cores")
  printf "%-6s %-28s %6s %6s %7s\n" "$r" "orbitalis -root (Linux)" "$linux_cores" "$linux_fps" "$lx"
  printf "%-6s %-28s %6s %6s %7s %s\n" "$r" "orbitalis.scr /s (Wine)" "$wine_cores" "$wine_fps" "$wx" "$ratio"
  printf "%-6s %-28s %6s\n" "$r" "  its wineserver" "$server_cores"
done
renderer=$(grep -o 'GL_RENDERER "[^"]*"' "$work/wine.log" | head -n1 || true)
echo "median  orbitalis -root (Linux) x30 $(median <<< "${linux_x30[*]}")"
echo "median  orbitalis.scr /s (Wine) x30 $(median <<< "${wine_x30[*]}"), ratio $(median <<< "${ratios[*]}") (rounds: ${ratios[*]}), wineserver $(median <<< "${server[*]}") cores"
echo "Wine's Direct3D ran on ${renderer:-an OpenGL renderer it did not name}"
