#!/usr/bin/env bash
# The call/locator database and the notebook on the real logger in tmux: a
# known call fills in its locator and is stored with it, a new station is
# learned and written to CALL_LOC.DAT at quit, a note lands in TEST.NOT.
source "$(dirname "$0")/logger_lib.sh"
write_par
# One known station, its band byte 2 (144 MHz).
printf 'Q1ABC   JO60AB\002\r\n' >"$QK_DIR/CALL_LOC.DAT"
start_logger TEST
wait_for "QUOKALOG ver"
wait_for "DB SIZE        1"

# The known call: its locator and band in the info panel, the locator filled
# in, so Enter after the serial stores the contact.
keys -l Q1ABC; keys Enter
wait_for "JO60AB         144"
keys Enter; keys Enter
keys -l 001; keys Enter
wait_size "$QK_DIR/TEST.144" 58
grep -qa "JO60AB" "$QK_DIR/TEST.144" || fail "the looked-up locator was not stored"

# A new station, learned when stored.
type_qso G4XYZ 002 IO91WM
wait_size "$QK_DIR/TEST.144" 116
wait_for "DB SIZE        2"

# A note: call, Tab, locator, Enter (distance), remarks, Enter, Esc.
keys M-n
wait_for "NOTEBOOK HELP"
keys -l Q1XYZ; keys Tab
keys -l JO70AA; keys Enter
keys -l SKED; keys Enter
keys Escape
wait_size "$QK_DIR/TEST.NOT" 44
[ "$(stat -c %s "$QK_DIR/TEST.NOT")" -eq 44 ] || fail "TEST.NOT is not one note"
grep -qa "Q1XYZ" "$QK_DIR/TEST.NOT" || fail "the note's call is not in TEST.NOT"

keys M-x
wait_for "Are you sure"
keys y
status=$(wait_dead)
[ "$status" = 0 ] || fail "exit status $status, not 0"
actual=$(od -c "$QK_DIR/CALL_LOC.DAT")
[ "$(printf 'Q1ABC   JO60AB\002\r\nG4XYZ   IO91WM\002\r\n' | od -c)" = "$actual" ] ||
  fail "CALL_LOC.DAT after quit: $actual"
echo "PASS logger database"
