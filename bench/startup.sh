#!/usr/bin/env bash
# Start-up of the real program under Xvfb beside three reference windows built in the same tree (the toolkit's
# plain minimum: one titled window with one fixed label; the same window with its label showing today's date
# formatted by QLocale; and a Qt calendar with labels): the time from exec until the X server maps the window,
# as reported to a listener on the root window (bench/window_map_timer.cpp), and the peak resident memory;
# prints the ratios against each reference.
# Usage: bench/startup.sh [build-dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-11}
bin=$(cd "$build/bin" && pwd)
timer=$bin/window_map_timer
[ -x "$timer" ] || { echo "build the window_map_timer target first" >&2; exit 1; }
# A display of our own: the first free number from 97 on, waited for until it answers.
n=97
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
config=$(mktemp -d)
bus=
trap 'kill $xvfb $bus 2>/dev/null; rm -rf "$config"' EXIT
export DISPLAY=":$n"
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
export XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$config
# A session bus, as a desktop has one: without it every Qt program would start dbus-launch to look for one.
if command -v dbus-daemon >/dev/null; then
  bus_info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  bus=$(sed -n 2p <<<"$bus_info")
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus_info")
  export DBUS_SESSION_BUS_ADDRESS
else
  echo "no dbus-daemon: measuring without a session bus" >&2
fi

# One start: "<ms to map> <processor ms to map> <ms to first window created> <peak kB> <heavy Qt modules loaded>
# <page faults to map>".
# The pause before memory is read lets the first activation finish.
measure() {
  "$timer" "$2" 300 "$1" 2>"$config/last.log" || {
    echo "$1 did not show its window:" >&2
    cat "$config/last.log" >&2
    exit 1
  }
}

# The figures are read and written with a full stop for the decimal point, whatever the user's locale.
awk() { LC_ALL=C command awk "$@"; }
sort() { LC_ALL=C command sort "$@"; }

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# The programs take turns, run after run, so a busy moment of the machine falls on all of them alike.
names=(orvana label date calendar)
declare -A exe=([orvana]=$bin/orvana [label]=$bin/minimal_label_window [date]=$bin/minimal_date_window
  [calendar]=$bin/minimal_qt_window)
declare -A title=([orvana]="Orvana v" [label]="Minimal Qt label" [date]="Minimal Qt date"
  [calendar]="Minimal Qt calendar")
for name in "${names[@]}"; do
  measure "${exe[$name]}" "${title[$name]}" >/dev/null # warm the caches
  : >"$config/$name.runs"
done
for _ in $(seq "$runs"); do
  for name in "${names[@]}"; do measure "${exe[$name]}" "${title[$name]}" >>"$config/$name.runs"; done
done
declare -A ms cpu kb faults
for name in "${names[@]}"; do
  ms[$name]=$(cut -d' ' -f1 "$config/$name.runs" | median)
  cpu[$name]=$(cut -d' ' -f2 "$config/$name.runs" | median)
  kb[$name]=$(cut -d' ' -f4 "$config/$name.runs" | median)
  faults[$name]=$(cut -d' ' -f6 "$config/$name.runs" | median)
  echo "$name: mapped after ${ms[$name]} ms (runs: $(cut -d' ' -f1 "$config/$name.runs" | sort -n | tr '\n' ' '))," \
    "${cpu[$name]} ms on a processor and ${faults[$name]} page faults by then," \
    "first window created after" \
    "$(cut -d' ' -f3 "$config/$name.runs" | median) ms, peak RSS ${kb[$name]} kB, heavy Qt modules at start:" \
    "$(cut -d' ' -f5 "$config/$name.runs" | sort -u | tr '\n' ' ')"
done
ratio() { # name of the reference, its targets for time and memory
  awk -v a="${ms[orvana]}" -v b="${ms[$1]}" -v p="${cpu[orvana]}" -v q="${cpu[$1]}" -v c="${kb[orvana]}" \
    -v d="${kb[$1]}" -v f="${faults[orvana]}" -v g="${faults[$1]}" -v r="$1" -v tt="$2" -v tm="$3" \
    'BEGIN { printf "against %s: ratio start time %.2f (target <= %s; processor time %.2f, page faults %.2f), ratio peak memory %.3f (target <= %s)\n", r, a / b, tt, p / q, f / g, c / d, tm }'
}
ratio label 1.25 1.15
ratio date 1.25 1.15
ratio calendar 1.25 1.25
