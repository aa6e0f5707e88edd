#!/usr/bin/env bash
# Builds the benchmarks in build/ and runs every program of bench/, printing
# their figures. Arguments go to each program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$here" -B "$here/build" -DQK_BUILD_BENCH=ON >/dev/null
for src in "$here"/bench/*.cpp; do
  name=$(basename "$src" .cpp)
  cmake --build "$here/build" -j "$(nproc)" --target "$name" >/dev/null
  echo "== $name"
  "$here/build/$name" "$@"
done
