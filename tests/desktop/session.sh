#!/usr/bin/env bash
# Runs a command inside a small private desktop, then takes the desktop down again:
#   an X server (Xvfb, on a free display), a D-Bus session bus with the accessibility bus on it,
#   a sound server (PulseAudio) whose only output is a null sink, a window manager and a notification area
#   (trayer). The window manager is openbox unless ORVANA_DESKTOP_WM names another one the helpers know
#   (metacity, icewm, kwin_x11): window managers differ in where they put a frame and when they tell, so the
#   position and tray tests run under more than one.
# Everything lives in one temporary folder, which is also HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR, so the
# programs started inside never see the real user's settings.
#
#   tests/desktop/session.sh COMMAND [ARGS...]
#
# The screen is 1280 x 1024 pixels unless ORVANA_DESKTOP_SCREEN gives another size (WIDTHxHEIGHT).
# The command finds DISPLAY, DBUS_SESSION_BUS_ADDRESS, PULSE_SERVER and HOME set, ORVANA_DESKTOP_DIR
# naming the folder and ORVANA_DESKTOP_WM the window manager. Its exit status is the script's.
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

root=$(mktemp -d "${TMPDIR:-/tmp}/orvana-desktop.XXXXXX")
pids=()
teardown() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$root"
}
trap teardown EXIT
trap 'exit 130' INT TERM

# Polls a condition ten times a second for up to $1 seconds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local i
  for ((i = 0; i < seconds * 10; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "session: $what did not come up within ${seconds}s" >&2
  for log in "$root"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

export HOME=$root/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$root/run
export ORVANA_DESKTOP_DIR=$root
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS PULSE_SERVER AT_SPI_BUS_ADDRESS
export XDG_SESSION_TYPE=x11 LC_ALL=${LC_ALL:-C.UTF-8}

# X server: it writes the number of the free display it took to the file.
Xvfb -displayfd 3 -screen 0 "${ORVANA_DESKTOP_SCREEN:-1280x1024}x24" -nolisten tcp -noreset 3>"$root/display" >"$root/xvfb.log" 2>&1 &
pids+=($!)
wait_for 15 "Xvfb" grep -q . "$root/display"
export DISPLAY=":$(head -n 1 "$root/display")"
wait_for 15 "the X display $DISPLAY" xdpyinfo

# Session bus, then the accessibility bus that a screen reader would start, switched on as a screen
# reader switches it on.
dbus-daemon --session --nofork --address="unix:path=$root/session-bus" --print-address=3 \
  3>"$root/bus-address" >"$root/dbus.log" 2>&1 &
pids+=($!)
wait_for 15 "the session bus" grep -q . "$root/bus-address"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$root/bus-address")
if [ -x /usr/libexec/at-spi-bus-launcher ]; then
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$root/at-spi.log" 2>&1 &
  pids+=($!)
  wait_for 15 "the accessibility bus" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress
  dbus-send --session --type=method_call --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true
fi

# Sound server with no device behind it: a null sink is its only output.
pulseaudio --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit -n \
  -L "module-native-protocol-unix socket=$root/pulse auth-anonymous=1" \
  -L "module-null-sink sink_name=null sink_properties=device.description=Null" \
  >"$root/pulseaudio.log" 2>&1 &
pids+=($!)
export PULSE_SERVER=unix:$root/pulse
wait_for 15 "the sound server" pactl info

# Window manager, then the notification area at the bottom of the screen. Each runs without its session
# management and, for icewm, without its own task bar, so the notification area is trayer's alone.
export ORVANA_DESKTOP_WM=${ORVANA_DESKTOP_WM:-openbox}
case $ORVANA_DESKTOP_WM in
  openbox) wm=(openbox --sm-disable) ;;
  metacity) wm=(metacity --sm-disable --replace) ;;
  # KWin without compositing: Xvfb has no OpenGL to composite with.
  kwin_x11) export KWIN_COMPOSE=N; wm=(kwin_x11 --replace) ;;
  icewm)
    mkdir -p "$HOME/.icewm"
    printf 'ShowTaskBar=0\n' >"$HOME/.icewm/preferences"
    wm=(icewm) ;;
  *) echo "session: unknown window manager '$ORVANA_DESKTOP_WM'" >&2; exit 2 ;;
esac
"${wm[@]}" >"$root/$ORVANA_DESKTOP_WM.log" 2>&1 &
pids+=($!)
wait_for 15 "$ORVANA_DESKTOP_WM" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
trayer --edge bottom --align right --widthtype pixel --width 96 --height 24 --SetDockType true \
  --SetPartialStrut true --expand false --transparent false >"$root/trayer.log" 2>&1 &
pids+=($!)
wait_for 15 "the notification area" sh -c 'xdotool search --classname trayer | grep -q .'

set +e
"$@"
status=$?
set -e
exit "$status"
