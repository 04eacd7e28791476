#!/usr/bin/env bash
# What the saver costs a machine, beside a software OpenGL drawing the same scene: the savers
# given run in -root and llvmpipe_reference (the scene on Mesa's llvmpipe, each draw lit only by
# the lights that reach it) draws beside them, all at once, each on a private 1280x1024 X server
# of its own, at the default and the largest settings. For each program: processor time of all
# threads (utime + stime from /proc/PID/stat) over a fixed interval after a warm-up, and frames a
# second. First with every program free to use the processors of CPUS, then with each pinned to
# a set of its own (PINNED).
#
# Usage: bench/root-cost.sh [SAVER...]   (default: build/default/bin/orbitalis)
# Environment:
#   ROUNDS            rounds of each case (default 3); the ratios are the medians of the rounds
#   WARMUP            seconds before measuring (default 12)
#   SECONDS_MEASURED  seconds measured (default 10)
#   SETTINGS          the cases, of "default" and "largest" (default both)
#   CPUS              the processors of the free runs, shared by every program and by the X
#                     servers (default: all; "12-14" keeps the whole run on those three)
#   PINNED            the processor sets of the pinned runs, one per program, llvmpipe's first
#                     and then each saver's in order (default "0,1 2,3 ..."); empty: no pinned runs
#   SCREENS           the screen size of each saver's X server, in order (default 1280x1024 for
#                     each; "1280x1024 3840x2160" with one program named twice compares the two)
#   REFERENCE         the GL program (default build/default/bin/llvmpipe_reference)
#
# All programs of a round start at the beginning of one second: a saver seeds its random system
# from the clock, so the savers draw the same scene, and all of them run under the same load of
# the machine; their figures compare directly only within a round (one after the other, the
# scenes alone moved a saver's figure by 15%).
#
# The figure compared is processor time per frame x 30 (all threads): the cores a program
# needs to show 30 frames a second. For the saver, which keeps 30, that is its cores; the
# reference may fall behind at the largest settings, and is then charged per frame it drew.
# Figures keep four decimals: at three, a saver's 0.035 cores at the default settings moved its
# ratios in steps of 3%. Processor time is read in the kernel's ticks (1/100 s here), so a
# measured interval of 30 s (SECONDS_MEASURED=30) resolves such a saver to 1%.
#
# The saver's frames are counted by its write system calls (/proc/PID/io syscw): it flushes its
# X connection once per presented frame and writes nothing else while it runs. The reference
# adds a byte to a file for each frame it draws.
set -euo pipefail
cd "$(dirname "$0")/.."
savers=("$@")
[ ${#savers[@]} -eq 0 ] && savers=(build/default/bin/orbitalis)
reference="${REFERENCE:-build/default/bin/llvmpipe_reference}"
rounds="${ROUNDS:-3}"
warmup="${WARMUP:-12}"
measured="${SECONDS_MEASURED:-10}"
read -r -a settings <<< "${SETTINGS:-default largest}"
cpus="${CPUS:-}"
programs=$((1 + ${#savers[@]}))
if [ -z "${PINNED+set}" ]; then
  PINNED=""
  for ((i = 0; i < programs; i++)); do PINNED+="$((2 * i)),$((2 * i + 1)) "; done
fi
read -r -a pinned <<< "$PINNED"
read -r -a screens <<< "${SCREENS:-}"
for ((i = ${#screens[@]}; i < ${#savers[@]}; i++)); do screens+=(1280x1024); done
if [ ${#pinned[@]} -ne 0 ] && [ ${#pinned[@]} -ne $programs ]; then
  echo "PINNED names ${#pinned[@]} processor sets for $programs programs (llvmpipe and each saver)" >&2
  exit 2
fi
for program in "$reference" "${savers[@]}"; do
  [ -x "$program" ] || { echo "no program $program: build it first (cmake --build --preset default)" >&2; exit 2; }
done
tick=$(getconf CLK_TCK)
shared=()
[ -n "$cpus" ] && shared=(taskset -c "$cpus")

work=$(mktemp -d)
servers=()
running=()
trap 'kill "${running[@]}" "${servers[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
# A private X server for each program, llvmpipe's first; displays[i] is the i-th one's name.
displays=()
for ((i = 0; i < programs; i++)); do
  exec {fd}> "$work/displayfd.$i"
  screen=1280x1024
  [ $i -gt 0 ] && screen=${screens[$((i - 1))]}
  "${shared[@]}" Xvfb -displayfd "$fd" -screen 0 "${screen}x24" -nolisten tcp -noreset > "$work/xvfb.$i.log" 2>&1 &
  servers+=($!)
  exec {fd}>&-
  for _ in $(seq 100); do
    [ -s "$work/displayfd.$i" ] && break
    sleep 0.1
  done
  [ -s "$work/displayfd.$i" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.$i.log")" >&2; exit 1; }
  displays+=(":$(head -n1 "$work/displayfd.$i")")
done

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
frames_of() { # program index, pid: frames so far
  if [ "$1" -eq 0 ]; then stat -c %s "$work/frames"; else awk '/^syscw/ {print $2}' "/proc/$2/io"; fi
}

# round SETTINGS_TEXT BODIES PINNED: every program at once, each in a folder and on a display of
# its own, started at the beginning of one second; prints "cores frames_per_second" for each,
# llvmpipe's first, over the same interval after the warm-up.
round() {
  local i folder program pin=() now
  running=()
  # The round runs in a subshell of its own: it ends its programs however it ends.
  trap 'kill "${running[@]}" 2>/dev/null || true' EXIT
  : > "$work/frames"
  now=$(date +%s.%N)
  sleep "$(awk -v n="$now" 'BEGIN { printf "%.3f", int(n) + 1.05 - n }')"
  for ((i = 0; i < programs; i++)); do
    pin=("${shared[@]}")
    [ -n "$3" ] && pin=(taskset -c "${pinned[$i]}")
    if [ $i -eq 0 ]; then
      LIBGL_ALWAYS_SOFTWARE=1 DISPLAY="${displays[0]}" "${pin[@]}" "$reference" "$2" \
        "$((warmup + measured + 10))" --frames "$work/frames" > /dev/null 2>&1 &
    else
      folder="$work/run.$i"
      rm -rf "$folder"; mkdir -p "$folder"
      [ -n "$1" ] && echo "$1" > "$folder/settings.txt"
      program=$(realpath "${savers[$((i - 1))]}")
      (cd "$folder" && DISPLAY="${displays[$i]}" exec "${pin[@]}" "$program" -root > /dev/null 2>&1) &
    fi
    running+=($!)
  done
  sleep "$warmup"
  local c0=() f0=() c1=() f1=() t0 t1
  for i in "${!running[@]}"; do c0+=("$(cpu_ticks "${running[$i]}")"); f0+=("$(frames_of "$i" "${running[$i]}")"); done
  t0=$(date +%s.%N)
  sleep "$measured"
  for i in "${!running[@]}"; do c1+=("$(cpu_ticks "${running[$i]}")"); f1+=("$(frames_of "$i" "${running[$i]}")"); done
  t1=$(date +%s.%N)
  kill "${running[@]}" 2>/dev/null || true
  wait "${running[@]}" 2>/dev/null || true
  running=()
  for i in "${!c0[@]}"; do
    awk -v c="$((c1[i] - c0[i]))" -v f="$((f1[i] - f0[i]))" -v t0="$t0" -v t1="$t1" -v hz="$tick" \
      'BEGIN { printf "%.4f %.1f\n", c / hz / (t1 - t0), f / (t1 - t0) }'
  done
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { printf "%.4f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
name_of() {
  if [ "$1" -eq 0 ]; then echo llvmpipe; return; fi
  local screen=${screens[$(($1 - 1))]}
  echo "${savers[$(($1 - 1))]}$([ "$screen" != 1280x1024 ] && echo " at $screen")"
}

printf "%-8s %-6s %-5s %-40s %6s %5s %7s %s\n" settings cpus round program cores fps "x30" \
  "ratio to llvmpipe$([ ${#savers[@]} -gt 1 ] && echo ", to the first saver")"
modes=(free)
[ ${#pinned[@]} -ne 0 ] && modes+=(pinned)
for mode in "${modes[@]}"; do
  for setting in "${settings[@]}"; do
    case $setting in
      default) text=""; bodies=11 ;;
      largest) text="100 2000 0.1 20 1000 1 1"; bodies=101 ;;
      *) echo "unknown setting $setting" >&2; exit 2 ;;
    esac
    declare -A x30=() ratios=() cores_of=() to_first=()
    for ((r = 1; r <= rounds; r++)); do
      i=0
      while read -r cores fps; do
        value=$(awk -v c="$cores" -v f="$fps" 'BEGIN { printf "%.4f", (f > 0 ? c * 30 / f : 999) }')
        x30[$i]+="$value "
        cores_of[$i]+="$cores "
        ratio=""
        if [ $i -eq 0 ]; then
          reference_x30=$value
        else
          ratio=$(awk -v a="$value" -v b="$reference_x30" 'BEGIN { printf "%.3f", a / b }')
          ratios[$i]+="$ratio "
          if [ $i -eq 1 ]; then
            first_x30=$value
          else
            share=$(awk -v a="$value" -v b="$first_x30" 'BEGIN { printf "%.3f", a / b }')
            to_first[$i]+="$share "
            ratio+=" $share"
          fi
        fi
        where=${cpus:-all}
        [ $mode = pinned ] && where=${pinned[$i]}
        printf "%-8s %-6s %-5s %-40s %6s %5s %7s %s\n" "$setting" "$where" "$r" "$(name_of $i)" "$cores" "$fps" "$value" "$ratio"
        i=$((i + 1))
      done < <(round "$text" $bodies "$([ $mode = pinned ] && echo 1)")
    done
    for ((i = 0; i < programs; i++)); do
      where=${cpus:-all}
      [ $mode = pinned ] && where=${pinned[$i]}
      line=$(printf "%-8s %-6s %-5s %-40s %6s %5s %7s" "$setting" "$where" median "$(name_of $i)" \
        "$(median <<< "${cores_of[$i]}")" "" "$(median <<< "${x30[$i]}")")
      [ $i -gt 0 ] && line+=" $(median <<< "${ratios[$i]}") (rounds: ${ratios[$i]% })"
      [ $i -gt 1 ] && line+=", $(median <<< "${to_first[$i]}") (rounds: ${to_first[$i]% })"
      echo "$line"
    done
    unset x30 ratios cores_of to_first
  done
done
