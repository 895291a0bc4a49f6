#!/usr/bin/env bash
# Starts the real program under Xvfb and writes a picture of each of its windows into one folder:
#   main-window.png      the main window as it opens on a first run
#   conception-date.png  the conception-date window, opened with its button's access key, after a click
#   report-page1.png     the printed report: printed to a PDF, page 1 turned into a PNG with pdftoppm
#   help-page1.png, about.png, update-message.png   as soon as those windows exist in the program
# Usage: tools/screenshots.sh [build-dir] [output-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-shots}
mkdir -p "$out"
cmake --build "$build" --target orvana orvana_report_pdf >/dev/null

# A display of our own: the first free number from ORVANA_SHOT_DISPLAY (61) on.
n=${ORVANA_SHOT_DISPLAY:-61}
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
config=$(mktemp -d)
work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${site:-}" ] && kill "$site" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$config" "$work"
}
trap cleanup EXIT
export DISPLAY=":$n" XDG_CONFIG_HOME=$config
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# The id of our program's visible window with this title, waiting up to 5 seconds; empty when none comes.
find_window() {
  local title=$1 id
  for _ in $(seq 50); do
    id=$(xdotool search --all --onlyvisible --pid "$app" --name "^$title\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
}

# Grabs the window with this title into the folder.
shot() {
  local title=$1 file=$2 id
  id=$(find_window "$title")
  if [ -z "$id" ]; then
    echo "no window \"$title\": $file skipped" >&2
    return 1
  fi
  sleep 0.5 # let it finish painting
  import -window "$id" "$out/$file"
  echo "$out/$file"
}

# Closes a modal window with Escape, as a user at the keyboard would.
close_window() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key Escape 2>/dev/null || true
}

# Sends keys to the main window, as a user at the keyboard would.
keys_to_main() {
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
  xdotool key --window "$main" "$@"
}

# The maker's site, played on 127.0.0.1 through the proxy setting Qt Network honours: the update page comes
# after three seconds, long enough to photograph the message window, and says there is nothing newer.
cat >"$work/slow_site.py" <<'PY'
import socket, sys, threading, time
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(4)
print(server.getsockname()[1], flush=True)
page = b'<html><META NAME="mxVersion" CONTENT="2.73"></html>'
def answer(conn):
    conn.recv(65536)
    time.sleep(3)
    conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % len(page) + page)
    conn.close()
while True:
    threading.Thread(target=answer, args=(server.accept()[0],), daemon=True).start()
PY
python3 "$work/slow_site.py" >"$work/site.port" &
site=$!
for _ in $(seq 50); do [ -s "$work/site.port" ] && break; sleep 0.1; done

http_proxy="http://127.0.0.1:$(cat "$work/site.port")" no_proxy= "$build/bin/orvana" >"$work/orvana.log" 2>&1 &
app=$!
main=$(find_window "^Orvana v[0-9.]* .*")
[ -n "$main" ] || { echo "the main window did not appear:" >&2; cat "$work/orvana.log" >&2; exit 1; }
shot "^Orvana v[0-9.]* .*" main-window.png

# The conception-date window through its button's access key; a click on its calendar's selected day
# shows a result. Escape closes it again.
keys_to_main alt+c
if cdate=$(find_window "Conception Date !!!") && [ -n "$cdate" ]; then
  xdotool mousemove --window "$cdate" 230 250 click 1 # a day in the middle of MCal2
  shot "Conception Date !!!" conception-date.png
  close_window "$cdate"
fi

# The printed report: the main window's course (name prompt, print dialog, print module) printed to a
# PDF by a helper, as there is no printer here; page 1 at 96 dots per inch.
QT_QPA_PLATFORM=offscreen "$build/bin/orvana_report_pdf" "$work/report.pdf" "Anna" 2026-03-02 2026-07-15
pdftoppm -png -r 96 -f 1 -l 1 -singlefile "$work/report.pdf" "$out/report-page1"
echo "$out/report-page1.png"

# Hooks for the windows that other parts of the program bring; each is skipped while its window is missing.

# The help window on its first page: the Help menu's "&Help".
shot_help() {
  keys_to_main alt+h
  sleep 0.5
  xdotool key h
  shot "Orvana Help" help-page1.png && close_window "$(find_window "Orvana Help")"
}

# The about window: the Help menu's "&About" (it plays its jingle on opening).
shot_about() {
  keys_to_main alt+h
  sleep 0.5
  xdotool key a
  shot "About the Author and Program" about.png && close_window "$(find_window "About the Author and Program")"
}

# The update check's message window, "Checking for an update", while the slow site keeps the check waiting.
# It has no caption: it is found by its size, 247 x 58. The no-update box that follows is closed with Escape.
shot_update_message() {
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
  xdotool mousemove --window "$main" 200 8 click 1 # "Check for updates" on the menu bar
  local id="" w
  for _ in $(seq 30); do
    for w in $(xdotool search --onlyvisible --pid "$app" --name "" 2>/dev/null); do
      xdotool getwindowgeometry "$w" | grep -q "Geometry: 247x58" && id=$w
    done
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "no message window: update-message.png skipped" >&2; return 1; }
  sleep 0.5
  import -window "$id" "$out/update-message.png"
  echo "$out/update-message.png"
  sleep 4
  xdotool key Escape
}

shot_help || true
shot_about || true
shot_update_message || true
