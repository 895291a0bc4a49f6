#!/usr/bin/env bash
# Start-up of the real program under Xvfb beside two reference windows built in the same tree (a Qt calendar
# with labels, and the toolkit's minimum: one titled window with one date label):
# time from exec until the window is mapped, and peak resident memory; prints both ratios.
# Usage: bench/startup.sh [build-dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-11}
bin=$(cd "$build/bin" && pwd)
# A display of our own: the first free number from 97 on, waited for until it answers.
n=97
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=":$n"
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
config=$(mktemp -d)
export XDG_CONFIG_HOME=$config

# One start: prints "<milliseconds> <peak kB> <heavy modules loaded>".
measure() {
  local exe=$1 title=$2
  local start end pid
  start=$(date +%s%N)
  "$exe" >"$config/last.log" 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
    if ! kill -0 $pid 2>/dev/null; then
      echo "$exe ended before its window appeared:" >&2
      cat "$config/last.log" >&2
      exit 1
    fi
    sleep 0.002
  done
  end=$(date +%s%N)
  sleep 0.3 # let the first activation finish before reading memory
  local peak heavy
  peak=$(awk '/VmHWM/ {print $2}' /proc/$pid/status)
  heavy=$(grep -oE 'libQt6(Multimedia|Network|PrintSupport)[^ ]*' /proc/$pid/maps | sort -u | tr '\n' ' ' || true)
  kill $pid; wait $pid 2>/dev/null || true
  echo "$(( (end - start) / 1000000 )) $peak ${heavy:-none}"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# The three programs take turns, run after run, so a busy moment of the machine falls on all of them alike.
names=(orvana calendar minimal)
declare -A exe=([orvana]=$bin/orvana [calendar]=$bin/minimal_qt_window [minimal]=$bin/minimal_date_window)
declare -A title=([orvana]="^Orvana v[0-9.]* " [calendar]="Minimal Qt calendar" [minimal]="Minimal Qt date")
for name in "${names[@]}"; do
  measure "${exe[$name]}" "${title[$name]}" >/dev/null # warm the caches
  : >"$config/$name.runs"
done
for _ in $(seq "$runs"); do
  for name in "${names[@]}"; do measure "${exe[$name]}" "${title[$name]}" >>"$config/$name.runs"; done
done
declare -A ms kb
for name in "${names[@]}"; do
  ms[$name]=$(cut -d' ' -f1 "$config/$name.runs" | median)
  kb[$name]=$(cut -d' ' -f2 "$config/$name.runs" | median)
  echo "$name: start ${ms[$name]} ms, peak RSS ${kb[$name]} kB, heavy Qt modules at start:" \
    "$(cut -d' ' -f3- "$config/$name.runs" | sort -u | tr '\n' ' ')"
done
ratio() { # name of the reference, its targets for time and memory
  awk -v a="${ms[orvana]}" -v b="${ms[$1]}" -v c="${kb[orvana]}" -v d="${kb[$1]}" -v r="$1" -v tt="$2" -v tm="$3" \
    'BEGIN { printf "against %s: ratio start time %.2f (target <= %s), ratio peak memory %.2f (target <= %s)\n", r, a / b, tt, c / d, tm }'
}
ratio calendar 1.25 1.25
ratio minimal 1.25 1.15
rm -rf "$config"
