#!/usr/bin/env bash
# Starts the real program under Xvfb and writes a screenshot of its windows into one folder.
# Usage: tools/screenshots.sh [build-dir] [output-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-shots}
mkdir -p "$out"
display=:${ORVANA_SHOT_DISPLAY:-61}
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
config=$(mktemp -d)
cleanup() { kill "${app:-}" 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -rf "$config"; }
trap cleanup EXIT
export DISPLAY=$display XDG_CONFIG_HOME=$config
sleep 1

"$build/bin/orvana" >/dev/null 2>&1 &
app=$!
main=$(xdotool search --sync --onlyvisible --name "Orvana v2.73" | head -n 1)
sleep 1

# Grabs one top-level window by its title.
shot() {
  local title=$1 file=$2 id
  id=$(xdotool search --sync --onlyvisible --name "$title" | head -n 1)
  sleep 0.5
  import -window "$id" "$out/$file"
  echo "$out/$file"
}

shot "Orvana v2.73" main-window.png

# The conception-date window, through its button's access key.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key --window "$main" alt+c
shot "Conception Date !!!" conception-date.png
xdotool key Escape

# The help window on its first page, and the about window, through the Help menu.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key --window "$main" alt+h
sleep 0.5
xdotool key h
shot "Orvana Help" help-window.png
xdotool key Escape

xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key --window "$main" alt+h
sleep 0.5
xdotool key a
shot "About the Author and Program" about-window.png
xdotool key Escape
