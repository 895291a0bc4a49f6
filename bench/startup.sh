#!/usr/bin/env bash
# Start-up of the real program under Xvfb beside a minimal Qt window built in the same tree:
# time from exec until the window is mapped, and peak resident memory; prints both ratios.
# Usage: bench/startup.sh [build-dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-10}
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

declare -A ms kb
for name in orvana minimal; do
  if [ $name = orvana ]; then exe=$bin/orvana; title="^Orvana v[0-9.]* "; else exe=$bin/minimal_qt_window; title="Minimal Qt calendar"; fi
  measure "$exe" "$title" >/dev/null # warm the caches
  : > /tmp/startup.$name
  for _ in $(seq "$runs"); do measure "$exe" "$title" >> /tmp/startup.$name; done
  ms[$name]=$(cut -d' ' -f1 /tmp/startup.$name | median)
  kb[$name]=$(cut -d' ' -f2 /tmp/startup.$name | median)
  echo "$name: start ${ms[$name]} ms, peak RSS ${kb[$name]} kB, heavy Qt modules at start: $(cut -d' ' -f3- /tmp/startup.$name | sort -u | tr '\n' ' ')"
done
awk -v a="${ms[orvana]}" -v b="${ms[minimal]}" -v c="${kb[orvana]}" -v d="${kb[minimal]}" \
  'BEGIN { printf "ratio start time %.2f (target <= 1.25)\nratio peak memory %.2f (target <= 1.25)\n", a / b, c / d }'
rm -rf "$config"
