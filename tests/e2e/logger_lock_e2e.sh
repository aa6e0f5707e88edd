#!/usr/bin/env bash
# A second logger on a contest that one has open is turned away with a line
# naming the contest, before it writes anything; the lock goes with the first
# logger however it ends, kill -9 included.
source "$(dirname "$0")/logger_lib.sh"

write_par
start_logger TEST
wait_for "UTC"
type_qso OK2AAA 001 JO60AA
wait_size "$QK_DIR/TEST.144" 58
par_before=$(md5sum <"$QK_DIR/TEST.PAR")
log_before=$(md5sum <"$QK_DIR/TEST.144")

# The second copy, in a terminal of its own.
rm -f "$QK_DIR/rc2" "$QK_DIR/err2"
tmux -L "$QK_SOCK" new-session -d -s qk2 -x 80 -y 25 -c "$QK_DIR" \
  "env QUOKALOG_AUDIO=none QUOKALOG_COM1=sim:$QK_DIR/com1b.log TERM=tmux-256color '$QK_BIN' test 2>'$QK_DIR/err2'; echo \$? >'$QK_DIR/rc2.tmp'; mv '$QK_DIR/rc2.tmp' '$QK_DIR/rc2'"
for i in $(seq 1 "$QK_POLLS"); do [ -f "$QK_DIR/rc2" ] && break; sleep 0.05; done
[ -f "$QK_DIR/rc2" ] || fail "the second copy did not end"
[ "$(cat "$QK_DIR/rc2")" = 1 ] || fail "the second copy ended with $(cat "$QK_DIR/rc2"), not 1"
grep -qF "Contest TEST is already open in another quokalog (process $(logger_pid))" "$QK_DIR/err2" ||
  fail "the second copy said: $(cat "$QK_DIR/err2")"
[ "$(md5sum <"$QK_DIR/TEST.PAR")" = "$par_before" ] || fail "the second copy changed TEST.PAR"
[ "$(md5sum <"$QK_DIR/TEST.144")" = "$log_before" ] || fail "the second copy changed TEST.144"

# The first goes on, then dies of a kill: the next start opens the contest.
type_qso OK2BBB 002 JO60BB
wait_size "$QK_DIR/TEST.144" 116
kill -9 "$(logger_pid)"
[ "$(wait_dead)" = 137 ] || fail "the logger did not die of the kill"
tmux -L "$QK_SOCK" kill-server >/dev/null 2>&1 || true
start_logger TEST
wait_for "OK2BBB"
keys M-x
wait_for "Are you sure"
keys y
[ "$(wait_dead)" = 0 ] || fail "the contest did not open after the kill"
echo "PASS logger one copy per contest"
