#!/usr/bin/env bash
# Installs what is missing, builds Orvana and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target orvana
exec build/bin/orvana "$@"
