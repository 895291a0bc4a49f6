#!/usr/bin/env bash
# Installs what is missing, builds Orvana with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ORVANA_BUILD_DIR:-build}
bash tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${ORVANA_BUILD_TYPE:-RelWithDebInfo} ${ORVANA_CMAKE_ARGS:-} >/dev/null
cmake --build "$build"
cd "$build" && ctest --output-on-failure -j2
