#!/usr/bin/env bash
# Builds the logger and starts it in this terminal, in the current directory
# of the caller (contest files live there). Arguments go to quokalog.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/setup.sh"
cmake -S "$here" -B "$here/build" >/dev/null
cmake --build "$here/build" -j "$(nproc)" --target quokalog
exec "$here/build/quokalog" "$@"
