#!/usr/bin/env bash
# A short contest on the real logger in tmux: contacts stored and scored, a
# band change, and the orderly quit writing everything.
source "$(dirname "$0")/logger_lib.sh"
write_par
start_logger TEST
wait_for "QUOKALOG ver"
wait_for "UTC"

type_qso OK2ABC 001 JO60AA
wait_size "$QK_DIR/TEST.144" 58
wait_for "OK2ABC"
type_qso DL1XYZ 12 JO50AB
wait_size "$QK_DIR/TEST.144" 116
wait_for "DL1XYZ"
# The serial received is stored padded to three digits.
wait_for "012"

# Alt-3: 432 MHz, an empty log file appears.
keys M-3
for i in $(seq 1 200); do [ -f "$QK_DIR/TEST.432" ] && break; sleep 0.05; done
[ -f "$QK_DIR/TEST.432" ] || fail "no TEST.432 after Alt-3"
[ "$(stat -c %s "$QK_DIR/TEST.432")" -eq 0 ] || fail "TEST.432 is not empty"
# The file is opened before the screen is redrawn: give the redraw its time.
for i in $(seq 1 "$QK_POLLS"); do screen | grep -qF "OK2ABC" || break; sleep 0.05; done
screen | grep -qF "OK2ABC" && fail "the 144 MHz log is still shown on 432 MHz"
keys M-2
wait_for "DL1XYZ"

# Alt-X and Y: the logger ends with exit code 0 and the parameter file rewritten.
keys M-x
wait_for "Are you sure"
keys y
status=$(wait_dead)
[ "$status" = 0 ] || fail "exit status $status, not 0"
[ "$(stat -c %s "$QK_DIR/TEST.144")" -eq 116 ] || fail "TEST.144 lost contacts at quit"
grep -q "OK1QK" "$QK_DIR/TEST.PAR" || fail "TEST.PAR not written"
echo "PASS logger contest"
