#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it with the tree's .clang-format,
# and shows the difference. Run from anywhere in the tree; `tools/check-format.sh --fix` formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing: bash tools/install-deps.sh" >&2; exit 1; }

mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.h.in')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi

status=0
for file in "${files[@]}"; do
  if ! clang-format --style=file --assume-filename="${file%.in}" <"$file" | diff -u --label "$file" --label "$file (formatted)" "$file" -; then
    status=1
  fi
done
if [ $status -ne 0 ]; then
  echo "These files do not follow .clang-format; tools/check-format.sh --fix formats them." >&2
fi
exit $status
