#!/usr/bin/env bash
# kill -9 leaves no handler to run: the watchdog process releases the keyed
# lines of the dead logger, on a parallel port as on a serial one.
source "$(dirname "$0")/logger_lib.sh"

last_line() { tail -n 1 "$1" | cut -d' ' -f2-; }
wait_line() {  # file text
  local i
  for i in $(seq 1 "$QK_POLLS"); do
    [ -f "$1" ] && [ "$(last_line "$1")" = "$2" ] && return 0
    sleep 0.05
  done
  fail "$(basename "$1") never ended with $2 (ends with $(last_line "$1"))"
}

for port in COM1 LPT1; do
  rm -f "$QK_DIR"/*.log
  if [ "$port" = COM1 ]; then
    write_par
    keyed="C1 02" released="C1 00" log="$QK_DIR/com1.log"
    start_logger TEST
  else
    # 890 is LPT1's control register (37Ah): PTT is bit 1, inverted at the connector.
    printf 'OK1QK\r\nJO59JJ\r\nOPERATOR\r\nHOME\r\nPORTABLE\r\nSINGLE-OP\r\n890\r\n0\r\nAU\r\n2\r\n' >"$QK_DIR/TEST.PAR"
    keyed="L1 09" released="L1 0B" log="$QK_DIR/lpt1.log"
    QK_EXTRA="QUOKALOG_LPT1=sim:$log" start_logger TEST
  fi
  wait_for "UTC"
  keys '#'
  wait_line "$log" "$keyed"
  pid=$(logger_pid)
  kill -9 "$pid"
  [ "$(wait_dead)" = 137 ] || fail "$port: the logger did not die of the kill"
  wait_line "$log" "$released"
  tmux -L "$QK_SOCK" kill-server >/dev/null 2>&1 || true
done
echo "PASS logger watchdog"
