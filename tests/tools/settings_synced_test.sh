#!/usr/bin/env bash
# A save outlives a power cut: once the new settings file has taken the old one's name, the folder that holds the
# name is synced too, or the older values may come back. Read from the system calls of a real save.
#   settings_synced_test.sh TST_REGISTRYINIFILE
set -euo pipefail
program=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
QT_QPA_PLATFORM=offscreen strace -f -y -qq -o "$log" -e trace=rename,renameat,renameat2,fsync,fdatasync \
  "$program" filesBesideTheSettingsAreLeftAlone >/dev/null

# The last rename that puts a new copy in the settings file's place.
rename=$(grep -n '\.conf\.new-[^"]*", [^"]*"[^"]*\.conf"' "$log" | tail -n 1) || {
  echo "no new settings file was renamed into place:" >&2
  cat "$log" >&2
  exit 1
}
number=${rename%%:*}
target=$(sed -E 's/.*, [^"]*"([^"]*\.conf)".*/\1/' <<<"$rename")
folder=$(dirname "$target")
if tail -n "+$number" "$log" | grep -E 'f(data)?sync\([0-9]+<' | grep -qF "<$folder>) = 0"; then
  echo "the folder $folder is synced after the rename"
  exit 0
fi
echo "the folder $folder is not synced after the new file took its name:" >&2
tail -n "+$number" "$log" >&2
exit 1
