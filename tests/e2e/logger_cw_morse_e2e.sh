#!/usr/bin/env bash
# The real logger keys its messages on a sim: port: F1 on the empty line
# switches it to CW and sends the CQ call, Ins sends the exchange for the call
# typed, and the key line decodes back to the texts with the macros filled in.
source "$(dirname "$0")/logger_lib.sh"
source "$(dirname "$0")/logger_cw_lib.sh"
write_par
write_default_set
start_logger TEST
wait_for "QUOKALOG ver"
wait_for "UTC"

keys F1
wait_ptt_releases 1
sent=$(decode_message 1)
[ "$sent" = "CQ TEST OK1QK OK1QK" ] || fail "F1 keyed \"$sent\""

keys -l OK2ABC
keys IC
wait_ptt_releases 2
sent=$(decode_message 2)
[ "$sent" = "OK2ABC 5NNTT1 JO59JJ" ] || fail "Ins keyed \"$sent\""

keys M-x
wait_for "Are you sure"
keys y
status=$(wait_dead)
[ "$status" = 0 ] || fail "exit status $status, not 0"
last=$(tail -n 1 "$QK_DIR/com1.log" | awk '{print $3}')
[ "$last" = 00 ] || fail "COM1 left at $last after the quit"
echo "PASS logger cw morse"
