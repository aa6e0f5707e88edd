#!/usr/bin/env bash
# Builds the logger and starts it in this terminal, in the current directory
# of the caller (contest files live there). Arguments go to quokalog. The
# build says nothing unless it fails.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/setup.sh"
log="$here/build/run-build.log"
mkdir -p "$here/build"
echo "Building quokalog..." >&2
if ! (cmake -S "$here" -B "$here/build" && cmake --build "$here/build" -j "$(nproc)" --target quokalog) >"$log" 2>&1; then
  cat "$log" >&2
  echo "run: the build failed (the log is $log)" >&2
  exit 1
fi
exec "$here/build/quokalog" "$@"
