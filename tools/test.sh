#!/usr/bin/env bash
# Installs what is missing, builds Orvana with its tests and runs every test.
# ORVANA_WERROR=ON (as CI sets it) makes every compiler warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ORVANA_BUILD_DIR:-build}
bash tools/install-deps.sh
# With a compiler cache, the trees the end-to-end update test builds beside this one cost little: paths are
# cached relative to the source folder, so every file that does not differ between them is compiled once.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=1
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${ORVANA_BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}" \
  -DORVANA_WERROR="${ORVANA_WERROR:-OFF}" ${ORVANA_CMAKE_ARGS:-} >/dev/null
cmake --build "$build"
cd "$build" && ctest --output-on-failure -j2
