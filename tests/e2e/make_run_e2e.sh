#!/usr/bin/env bash
# "make run" as a newcomer types it: the build is quiet, and only the
# program speaks (here its --version).
set -euo pipefail
QK_BIN=$(readlink -f "$1")
root="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
# It builds in the tree's own build folder: only run where that is the one
# under test, so no other build is touched.
[ "$(dirname "$QK_BIN")" = "$root/build" ] || { echo "SKIP: the logger under test is not $root/build"; exit 0; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$(cd "$root" && make run DIR="$dir" ARGS=--version 2>&1) || fail "make run failed: $out"
want="Building quokalog...
quokalog $("$QK_BIN" --version | cut -d' ' -f2)"
[ "$out" = "$want" ] || fail "make run printed more than the program:
$out"
echo "PASS make run"
