#!/usr/bin/env bash
# The instructions each program runs from exec until it asks the X server to map its first window, counted by
# callgrind, for the real program and the three reference windows of bench/startup.sh; prints the ratios.
# Unlike times, the counts repeat to a few parts in a thousand however busy the machine is, so they show what
# a change to the start path saves. Each program runs once under valgrind on its own Xvfb display with a
# session bus; the count stops at the first call of xcb_map_window, where Qt sends the map request.
# Usage: bench/startup_instructions.sh [build-dir] [folder to keep the profiles in]
set -euo pipefail
build=${1:-build}
bin=$(cd "$build/bin" && pwd)
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
work=$(mktemp -d)
keep=${2:-}
n=97
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
bus=
program=
trap 'kill $program $xvfb $bus 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=":$n"
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
export XDG_CONFIG_HOME=$work XDG_RUNTIME_DIR=$work
if command -v dbus-daemon >/dev/null; then
  bus_info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  bus=$(sed -n 2p <<<"$bus_info")
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus_info")
  export DBUS_SESSION_BUS_ADDRESS
fi

# The figures are read and written with a full stop for the decimal point, whatever the user's locale.
awk() { LC_ALL=C command awk "$@"; }
sort() { LC_ALL=C command sort "$@"; }

# Prints the instructions to the first map of one program. Callgrind writes <out>.1 just before the call.
count() {
  local out=$work/$1.callgrind
  valgrind --tool=callgrind --dump-before=xcb_map_window --callgrind-out-file="$out" "$2" >/dev/null \
    2>"$work/$1.log" &
  program=$!
  for _ in $(seq 1800); do
    [ -s "$out.1" ] && grep -q '^totals:' "$out.1" && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=
  if ! grep -q '^totals:' "$out.1" 2>/dev/null; then
    echo "$2 mapped no window under callgrind:" >&2
    tail -n 5 "$work/$1.log" >&2
    exit 1
  fi
  [ -z "$keep" ] || cp "$out.1" "$keep/$1.callgrind"
  awk '/^totals:/ {print $2}' "$out.1"
}

names=(orvana label date calendar)
declare -A exe=([orvana]=$bin/orvana [label]=$bin/minimal_label_window [date]=$bin/minimal_date_window
  [calendar]=$bin/minimal_qt_window)
declare -A instructions
for name in "${names[@]}"; do
  instructions[$name]=$(count "$name" "${exe[$name]}")
  printf '%s: %s instructions to the first map\n' "$name" "${instructions[$name]}"
done
for name in label date calendar; do
  awk -v a="${instructions[orvana]}" -v b="${instructions[$name]}" -v r="$name" \
    'BEGIN { printf "against %s: ratio of instructions %.3f\n", r, a / b }'
done
