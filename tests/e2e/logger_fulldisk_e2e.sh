#!/usr/bin/env bash
# A disk that fills up in the middle of a contact: the file size limit
# (ulimit -f) cuts the record's write short as a full disk does. The logger
# ends with the run-time error report for the band log, and the band log
# keeps its whole records and nothing of the torn one.
source "$(dirname "$0")/logger_lib.sh"

write_par
start_logger TEST
wait_for "UTC"
type_qso OK2AAA 001 JO60AA
wait_size "$QK_DIR/TEST.144" 58
keys M-x
wait_for "Are you sure"
keys y
[ "$(wait_dead)" = 0 ] || fail "the first run did not quit cleanly"
tmux -L "$QK_SOCK" kill-server >/dev/null 2>&1 || true

# 17 records (986 bytes); the 18th crosses the limit of 1024 bytes.
record=$(mktemp)
cp "$QK_DIR/TEST.144" "$record"
for i in $(seq 2 17); do cat "$record" >>"$QK_DIR/TEST.144"; done
rm -f "$record"
[ "$(stat -c %s "$QK_DIR/TEST.144")" -eq 986 ] || fail "the prepared log has $(stat -c %s "$QK_DIR/TEST.144") bytes"

rm -f "$QK_DIR/rc" "$QK_DIR/err"
tmux -L "$QK_SOCK" -f /dev/null new-session -d -s qk -x 80 -y 25 -c "$QK_DIR" \
  "ulimit -f 1; env QUOKALOG_AUDIO=none QUOKALOG_COM1=sim:$QK_DIR/com1.log TERM=tmux-256color '$QK_BIN' TEST 2>'$QK_DIR/err'; echo \$? >'$QK_DIR/rc.tmp'; mv '$QK_DIR/rc.tmp' '$QK_DIR/rc'"
wait_for "UTC"
type_qso OK2BBB 002 JO60BB
status=$(wait_dead)
[ "$status" = 101 ] || fail "exit status $status, not 101 (disk write error)"
grep -qF "disk write error (file TEST.144)" "$QK_DIR/err" || fail "the report does not name TEST.144: $(cat "$QK_DIR/err")"
[ "$(stat -c %s "$QK_DIR/TEST.144")" -eq 986 ] || fail "TEST.144 has $(stat -c %s "$QK_DIR/TEST.144") bytes, not the 17 whole records"
[ "$(tail -n 1 "$QK_DIR/com1.log" | cut -d' ' -f2-)" = "C1 00" ] || fail "the lines were not released"
echo "PASS logger full disk"
