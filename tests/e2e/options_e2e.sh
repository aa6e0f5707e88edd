#!/usr/bin/env bash
# The command lines of both programs: a mistyped option is refused with the
# usage and exit code 2 (it never becomes a contest name); --help says how to
# start; the converter's help lists nothing it does not use.
set -euo pipefail
QK_BIN=$(readlink -f "$1")
EDI_BIN="$(dirname "$QK_BIN")/ediconv"
dir=$(mktemp -d)
out=$(mktemp -d)
trap 'rm -rf "$dir" "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$dir"

for bad in --bogus -x -; do
  status=0
  "$QK_BIN" "$bad" </dev/null >"$out/out" 2>"$out/err" || status=$?
  [ "$status" -eq 2 ] || fail "quokalog $bad: exit $status, not 2"
  grep -qF -- "unknown option $bad" "$out/err" || fail "quokalog $bad: no error: $(cat "$out/err")"
  grep -q "^Usage: quokalog \[CONTEST\]" "$out/err" || fail "quokalog $bad: no usage line: $(cat "$out/err")"
  [ ! -s "$out/out" ] || fail "quokalog $bad wrote to standard output"
done
[ -z "$(ls -A)" ] || fail "a refused option left files: $(ls -A)"

help=$("$QK_BIN" --help)
grep -qF "To start" <<<"$help" || fail "quokalog --help does not say how to start"
grep -qF "80x25" <<<"$help" || fail "quokalog --help does not name the terminal size"

edi_help=$("$EDI_BIN" --help)
grep -qF "Usage: ediconv" <<<"$edi_help" || fail "ediconv --help has no usage"
grep -qiE "port|COM[0-9]|LPT" <<<"$edi_help" && fail "ediconv --help lists keying ports: $edi_help"
status=0
"$EDI_BIN" --bogus </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "ediconv --bogus: exit $status, not 2"
echo "PASS options"
