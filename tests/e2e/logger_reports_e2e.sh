#!/usr/bin/env bash
# The reports on the real logger in tmux: contacts on two bands, Alt-C, ADIF
# (and its overwrite question), PRINTLOG with its dialog; the files are checked,
# and the ADIF file is read back by an ADIF parser from npm that this project
# does not write, every record compared with the band logs.
source "$(dirname "$0")/logger_lib.sh"
here=$(cd "$(dirname "$0")" && pwd)

# The parser, installed once beside the build (it is used by this test only).
node_dir="$(dirname "$QK_BIN")/e2e-node"
if [ ! -f "$node_dir/node_modules/adif-parser-ts/package.json" ]; then
  mkdir -p "$node_dir"
  npm install --prefix "$node_dir" --no-audit --no-fund --silent adif-parser-ts@0.7.7 >/dev/null 2>&1 ||
    fail "npm could not install adif-parser-ts"
fi

write_par
printf '# test countries\r\nOK ,OK,OL,\r\nDL ,DL,DA,DB,\r\nOE ,OE,\r\n' >"$QK_DIR/EU_CTY.DAT"
start_logger TEST
wait_for "QUOKALOG ver"
wait_for "UTC"

type_qso OK2ABC 001 JO60AA
wait_size "$QK_DIR/TEST.144" 58
type_qso DL1XYZ 12 JO50AB
wait_size "$QK_DIR/TEST.144" 116
type_qso OK1KKK/P 3 JO70AA
wait_size "$QK_DIR/TEST.144" 174
keys M-3
for i in $(seq 1 200); do [ -f "$QK_DIR/TEST.432" ] && break; sleep 0.05; done
type_qso OE3ABCDEFGHIJK 7 JN88AA
wait_size "$QK_DIR/TEST.432" 58
keys M-2
wait_for "DL1XYZ"

# Alt-C lists the countries of the 144 MHz log in the info panel.
keys M-c
wait_for "(OK   2)  (DL   1)"

# ADIF: every band into TEST.ADI.
keys -l ADIF; keys Enter
wait_for "CONVERSION READY -> TEST.ADI !"
[ -f "$QK_DIR/TEST.ADI" ] || fail "no TEST.ADI"
head -c 24 "$QK_DIR/TEST.ADI" | grep -qF "Export from QUOKLOG ver " || fail "TEST.ADI header"
grep -qF "<call:12>OE3ABCDEFGHI " "$QK_DIR/TEST.ADI" || fail "the 14-character call is not cut to 12"
grep -qF "<freq:9>00432.250 " "$QK_DIR/TEST.ADI" || fail "no 432 MHz contact"
node "$here/adif_check.js" "$node_dir/node_modules" "$QK_DIR" TEST || fail "the ADIF file does not read back"

# A second ADIF asks before overwriting; N keeps the file as it is.
printf 'old' >"$QK_DIR/TEST.ADI"
keys -l ADIF; keys Enter
wait_for "File TEST.ADI exist! Overwrite? Y/N"
keys n
for i in $(seq 1 40); do screen | grep -qF "exist! Overwrite" || break; sleep 0.05; done
[ "$(cat "$QK_DIR/TEST.ADI")" = old ] || fail "N overwrote TEST.ADI"
keys -l ADIF; keys Enter
wait_for "File TEST.ADI exist! Overwrite? Y/N"
keys y
wait_size "$QK_DIR/TEST.ADI" 100
node "$here/adif_check.js" "$node_dir/node_modules" "$QK_DIR" TEST || fail "the overwritten ADIF file does not read back"

# PRINTLOG: the dialog, then the print file and the report.
keys -l PRINTLOG; keys Enter
wait_for "CONTEST  LOG  PRINTING 144MHZ"
for field in "E2E CONTEST" "TX-1" "100" "RX-1" "4X17" "250"; do keys -l "$field"; keys Enter; done
wait_for "Lines  /  page"
keys -l 99; keys Enter
wait_for "Lines  /  page"
keys -l 30; keys Enter
wait_for "2M REPORT CREATED -> TEST.RE2"
wait_for "CONTEST LOG OK    -> TEST.2M"
print=$(tr -d '\r' <"$QK_DIR/TEST.2M")
grep -qxF "        E2E CONTEST" <<<"$print" || fail "print file: contest name"
grep -qxF "   BAND : 144MHz               PAGE : 2" <<<"$print" || fail "print file: page header"
grep -qE "^    2  [0-9]{2}-[0-9]{2}-[0-9]{2}  [0-9]{4} SSB  DL1XYZ        59  002 59  012 JO50AB +[0-9]+$" <<<"$print" ||
  fail "print file: contact 2"
grep -qxF "   Numbers of Contacts:    3         Countries:  2   LOC SQR: 3" <<<"$print" || fail "print file: totals"
grep -qF "This page :" <<<"$print" || fail "print file: page sum"
report=$(tr -d '\r' <"$QK_DIR/TEST.RE2")
grep -qxF "    TOTAL QSO       -    3" <<<"$report" || fail "report: total"
grep -qxF "    COUNTRIES  -    2" <<<"$report" || fail "report: countries"
grep -qF "    OK  -   2;   DL  -   1;   " <<<"$report" || fail "report: countries block"
grep -qF "    TOP_10 by DISTANCE :" <<<"$report" || fail "report: top ten"

keys M-x
wait_for "Are you sure"
keys y
status=$(wait_dead)
[ "$status" = 0 ] || fail "exit status $status, not 0"
echo "PASS logger reports"
