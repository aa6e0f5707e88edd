#!/usr/bin/env bash
# kill -9 after n stored contacts loses none of them: each contact is on disk
# before the next line opens.
source "$(dirname "$0")/logger_lib.sh"
write_par
start_logger TEST
wait_for "UTC"
calls=(OK2AAA OK2BBB OK2CCC OK2DDD)
n=0
for c in "${calls[@]}"; do
  type_qso "$c" 5 JO60AA
  n=$((n + 1))
  wait_size "$QK_DIR/TEST.144" $((n * 58))
done
wait_for "OK2DDD"
kill -9 "$(logger_pid)"
[ "$(wait_dead)" = 137 ] || fail "the logger did not die of the kill"
[ "$(stat -c %s "$QK_DIR/TEST.144")" -eq $((n * 58)) ] || fail "TEST.144 has $(stat -c %s "$QK_DIR/TEST.144") bytes"
for c in "${calls[@]}"; do grep -qF "$c" "$QK_DIR/TEST.144" || fail "$c missing from TEST.144"; done

# The log reopens with every contact.
tmux -L "$QK_SOCK" kill-server >/dev/null 2>&1 || true
start_logger TEST
wait_for "OK2DDD"
wait_for "OK2AAA"
keys M-x
wait_for "Are you sure"
keys y
[ "$(wait_dead)" = 0 ] || fail "the reopened logger did not quit cleanly"
[ "$(stat -c %s "$QK_DIR/TEST.144")" -eq $((n * 58)) ] || fail "the quit changed the number of contacts"
echo "PASS logger kill -9"
