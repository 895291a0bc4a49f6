#!/bin/sh
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one briefly.
# Usage: fuzz/run_short.sh [seconds per target, default 20]
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${1:-20}
targets="fuzz_integertext fuzz_shortdate fuzz_updatepage fuzz_minisig fuzz_inifile fuzz_releasecomment fuzz_settings
  fuzz_infopage fuzz_printanswers fuzz_commandline"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANA_BUILD_FUZZ=ON -DORVANA_BUILD_TESTS=OFF -DORVANA_BUILD_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j 2 --target $targets

for target in $targets; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  for seeds in "$root/fuzz/seeds/$target" "$root/fuzz/corpus/${target#fuzz_}"; do
    if [ -d "$seeds" ]; then
      cp "$seeds"/* "$corpus"/
    fi
  done
  # The information page may be as large as the largest page a check accepts.
  case $target in
    fuzz_infopage) limit=-max_len=1048576 ;;
    *) limit= ;;
  esac
  echo "== $target (${seconds}s)"
  # shellcheck disable=SC2086
  (cd "$build" && "$build/bin/$target" -max_total_time="$seconds" -print_final_stats=1 $limit "$corpus")
done
