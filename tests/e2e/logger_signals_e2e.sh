#!/usr/bin/env bash
# Every signal whose default ends the process releases the transmitter and
# restores the terminal first; the program dies of the signal itself.
source "$(dirname "$0")/logger_lib.sh"

# The logger in a shell that records the terminal modes before and after it;
# the pane stays after the end so its screen mode can be read.
start_watched() {
  rm -f "$QK_DIR/rc" "$QK_DIR/before" "$QK_DIR/after"
  tmux -L "$QK_SOCK" -f /dev/null new-session -d -s qk -x 80 -y 25 -c "$QK_DIR" \
    "stty -g >'$QK_DIR/before'; env QUOKALOG_AUDIO=none QUOKALOG_COM1=sim:$QK_DIR/com1.log TERM=tmux-256color '$QK_BIN' TEST; echo \$? >'$QK_DIR/rc.tmp'; stty -g >'$QK_DIR/after'; mv '$QK_DIR/rc.tmp' '$QK_DIR/rc'; sleep 30"
  tmux -L "$QK_SOCK" set -s escape-time 10 >/dev/null
}

last_line() { tail -n 1 "$QK_DIR/com1.log" | cut -d' ' -f2-; }

wait_line() {  # the recording's last line
  local i
  for i in $(seq 1 "$QK_POLLS"); do
    [ -f "$QK_DIR/com1.log" ] && [ "$(last_line)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "com1.log never ended with $1 (ends with $(last_line))"
}

write_par
for signal in USR1 USR2 ALRM VTALRM PROF IO PWR XCPU SYS TRAP RTMIN+3; do
  rm -f "$QK_DIR/com1.log"
  start_watched
  wait_for "UTC"
  keys '#'
  wait_line "C1 02"
  number=$(kill -l "$signal" 2>/dev/null || true)
  [ -n "$number" ] || number=$(( $(kill -l RTMIN) + 3 ))
  kill -s "$signal" "$(logger_pid)"
  status=$(wait_dead)
  [ "$status" = $((128 + number)) ] || fail "SIG$signal: exit status $status, not $((128 + number))"
  [ "$(last_line)" = "C1 00" ] || fail "SIG$signal: the line was left at $(last_line)"
  [ "$(cat "$QK_DIR/after")" = "$(cat "$QK_DIR/before")" ] || fail "SIG$signal: terminal modes not restored"
  [ "$(tmux -L "$QK_SOCK" display -p -t qk '#{alternate_on}')" = 0 ] || fail "SIG$signal: still on the alternate screen"
  tmux -L "$QK_SOCK" kill-server >/dev/null 2>&1 || true
done
echo "PASS logger fatal signals"
