#!/usr/bin/env bash
# The real converter in tmux: a generated band log with awkward contacts
# (a cancelled one, a duplicate, a 14-character call, blanks in reports,
# serial 1000, a call of no known country, five-digit points), the file list,
# the names, the header form with both pick lists, and the EDI file compared
# line by line; then the overwrite question answered N, and the batch road.
set -euo pipefail
EDICONV=$(readlink -f "$3")
EDICHECK=$(readlink -f "$4")
DIR=$(mktemp -d)
SOCK="qk-conv-$$-$RANDOM"
cleanup() {
  tmux -L "$SOCK" kill-server >/dev/null 2>&1 || true
  rm -rf "$DIR" || true
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; echo "--- screen ---" >&2; screen >&2 || true; exit 1; }
screen() { tmux -L "$SOCK" capture-pane -p -t conv; }
keys() { tmux -L "$SOCK" send-keys -t conv "$@"; }
text() { keys -l "$1"; }
# Polls (bounded, 10 s) until the screen shows the text.
wait_for() {
  local i
  for i in $(seq 1 200); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "screen never showed: $1"
}
wait_rc() {
  local i
  for i in $(seq 1 200); do
    [ -f "$DIR/rc" ] && { cat "$DIR/rc"; return 0; }
    sleep 0.05
  done
  fail "the converter did not end"
}
start_converter() {
  rm -f "$DIR/rc"
  tmux -L "$SOCK" -f /dev/null new-session -d -s conv -x 80 -y 25 -c "$DIR" \
    "env QUOKALOG_AUDIO=none TERM=tmux-256color '$EDICONV'; echo \$? >'$DIR/rc.tmp'; mv '$DIR/rc.tmp' '$DIR/rc'; cat"
  tmux -L "$SOCK" set -s escape-time 10 >/dev/null
}
stop_tmux() { tmux -L "$SOCK" kill-server >/dev/null 2>&1 || true; }

# A band log record: texts are a length byte and the characters, padded
# with zero bytes to the field; points are a little-endian 16-bit integer.
field() {  # max text
  local n=${#2} i
  printf "\\$(printf '%03o' "$n")"
  printf '%s' "$2"
  for ((i = n; i < $1; i++)); do printf '\0'; done
}
record() {  # serial date time call rs rr sr mode locator points
  field 4 "$1"; field 6 "$2"; field 4 "$3"; field 14 "$4"; field 3 "$5"; field 3 "$6"; field 4 "$7"; field 3 "$8"
  if [ "$9" = CANCELLED ]; then printf '\006\376\376\376\376\376\376'; else field 6 "$9"; fi
  local p=${10}
  ((p < 0)) && p=$((p + 65536))
  printf "\\$(printf '%03o' $((p & 255)))\\$(printf '%03o' $((p >> 8)))"
}

printf 'DL ,DA,DB,DL,\r\nOE ,OE,\r\nOK ,OK,OL,\r\nG  ,G,M,\r\nSP ,SP,SN,\r\n' >"$DIR/EU_CTY.DAT"
{
  record '   1' 261226 1402 DL1ABC   '59 ' '59 ' 001  'SSB' JO50AB 512
  record '   2' 261226 1410 OE3XYZ   '599' '579' 017  'CW ' JN88CD 20015
  record '   3' 261226 1415 DL1ABC   '59 ' '5 7' 002  'SSB' JO50AB 0
  record '   4' 261226 1420 SP9ZZZ   '599' '599' 123  'CW ' CANCELLED 0
  record '   5' 261227 0003 OK1ABC/9A1XYZP '59 ' '59 ' 1234 'SSB' JN75XX 300
  record '1000' 261227 0100 ZZ9ZZ    '599' '599' 044  'CW ' KN00AA 1800
  record '1001' 261227 0105 G4ABC    '59 ' '59 ' 045  'SSB' '' 0
} >"$DIR/CUP.144"
# And half a record: a write cut short. It is not read.
printf 'JUNKJUNK' >>"$DIR/CUP.144"

start_converter
wait_for "LOG-TO-EDI CONVERTOR v 1.0"
wait_for "ARCHIVED FILES"
wait_for "CUP.144"
wait_for "Enter file name (max. 8 char) :"
text cup.144; keys Enter
wait_for "Enter name of the new edi-file:"
text cup.edi; keys Enter
wait_for "CTest name :"
wait_for "Ant height above see :"

text "e2e Cup"; keys Enter
text 20261226; keys Enter
wait_for "20261226 until 20261226"
keys Enter                         # the end date as copied
text OK1QK; keys Enter
text JO70AB; keys Enter
text "Hill 5"; keys Enter
keys Enter                         # operating address 2 left empty
wait_for "2. Multi operator"
keys 2; keys Enter
wait_for "8. 10 GHz"
keys Enter                         # the bar starts on 144 MHz
wait_for "Multi operator"
wait_for "144 MHz"
text OK1KQK; keys Enter
text "Jan Novak"; keys Enter
text OK1QK; keys Enter
keys Up; keys Up; keys Up          # back to the club call, then up to address 2
keys Up
text "Valley"; keys Enter          # address 2 after all; both lists again
wait_for "2. Multi operator"
keys Enter
wait_for "8. 10 GHz"
keys Down; keys Down; keys Enter
wait_for "1,3 GHz"
for i in $(seq 1 21); do keys Enter; done   # club call .. remark 2 as they stand
text "Remark three"; keys Enter
wait_for "Enter to continue  Y/N"
keys y
status=$(wait_rc)
[ "$status" = 0 ] || fail "exit status $status, not 0"
wait_for "EDI-log saved in CUP.EDI file..."
stop_tmux

printf '%s\r\n' \
  '[REG1TEST;1]' 'TName=e2e Cup' 'TDate=20261226;20261226' 'PCall=OK1QK' 'PWWLo=JO70AB' 'PExch=' \
  'PAdr1=Hill 5' 'PAdr2=Valley' 'PSect=Single operator' 'PBand=1,3 GHz' 'PClub=OK1KQK' 'RName=Jan Novak' \
  'RCall=OK1QK' 'RAdr1=' 'RAdr2=' 'RPoCo=' 'RCity=' 'RCoun=' 'RPhon=' 'RHBBS=' 'MOpe1=' 'MOpe2=' \
  'STXEq=' 'SPowe=' 'SRXEq=' 'SAnte=' 'SAntH=;' \
  'CQSOs=7;1' 'CQSOP=22627' 'CWWLs=4;0;1' 'CWWLB=0' 'CExcs=0;0;1' 'CExcB=0' 'CDXCs=4;0;1' 'CDXCB=0' \
  'CToSc=22627' 'CODXC=OE3XYZ;JN88CD;20015' '[Remarks]' 'Remark three' '[QSORecords;7]' \
  '261226;1402;DL1ABC;1;59;001;59;001;;JO50AB;512;;N;N;' \
  '261226;1410;OE3XYZ;2;599;002;579;017;;JN88CD;20015;;N;N;' \
  '261226;1415;DL1ABC;1;59;003;57;002;;JO50AB;0;;;;D' \
  '261226;1420;ERROR;;;004;;;;;0;;;;' \
  '271226;0003;OK1ABC/9A1XYZP;1;59;005;59;1234;;JN75XX;300;;N;N;' \
  '271226;0100;ZZ9ZZ;2;599;1000;599;044;;KN00AA;1800;;N;;' \
  '271226;0105;G4ABC;1;59;1001;59;045;;;0;;;N;D' >"$DIR/expected.edi"
if ! cmp -s "$DIR/expected.edi" "$DIR/cup.edi"; then
  diff <(cat -A "$DIR/expected.edi") <(cat -A "$DIR/cup.edi") >&2 || true
  fail "cup.edi differs from the expected lines"
fi
"$EDICHECK" "$DIR/cup.edi" || fail "cup.edi fails the EDI check"

# Again, and N at the overwrite question: the file stays as it was.
cp "$DIR/cup.edi" "$DIR/cup.before"
start_converter
wait_for "Enter file name (max. 8 char) :"
text CUP.144; keys Enter
wait_for "Enter name of the new edi-file:"
text CUP.EDI; keys Enter
wait_for "File CUP.EDI exists ! Overwrite ? Y/N"
keys N
status=$(wait_rc)
[ "$status" = 0 ] || fail "exit status $status after N, not 0"
wait_for "Program aborted by user..."
stop_tmux
cmp -s "$DIR/cup.edi" "$DIR/cup.before" || fail "N at the overwrite question changed cup.edi"

# The batch road: HEADER.DAT is absent, so the header is empty; no overwrite without --force.
cd "$DIR"
out=$("$EDICONV" CUP.144 BATCH.EDI) || fail "batch conversion failed"
[ "$out" = "EDI-log saved in BATCH.EDI file: 7 QSOs, 22627 points, 4 squares, 4 countries" ] || fail "batch said: $out"
tail -n 8 BATCH.EDI | cmp -s - <(tail -n 8 cup.edi) || fail "the batch QSO lines differ"
"$EDICHECK" BATCH.EDI || fail "BATCH.EDI fails the EDI check"
if "$EDICONV" CUP.144 BATCH.EDI 2>err.txt; then fail "batch replaced BATCH.EDI without --force"; fi
grep -qF "File BATCH.EDI exists" err.txt || fail "no refusal message: $(cat err.txt)"
"$EDICONV" CUP.144 BATCH.EDI --force >/dev/null || fail "--force did not replace BATCH.EDI"
echo "PASS converter"
