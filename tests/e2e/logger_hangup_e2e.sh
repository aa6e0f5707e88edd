#!/usr/bin/env bash
# The terminal closed (SIGHUP) or a kill (SIGTERM) ends the real logger as a
# confirmed quit does: the band log keeps a cancelled contact (written at
# once), and the parameter file is rewritten.
source "$(dirname "$0")/logger_lib.sh"

for signal in HUP TERM; do
  write_par
  # A fresh contest each round: the database learned the station last time.
  rm -f "$QK_DIR/TEST.144" "$QK_DIR/CALL_LOC.DAT"
  start_logger TEST
  wait_for "UTC"
  type_qso OK2ABC 001 JO60AA
  wait_size "$QK_DIR/TEST.144" 58
  wait_for "OK2ABC"
  # Up to the stored contact, Alt-W cancels it: in memory only until the end.
  keys Up
  keys M-w
  wait_for "■■■■■■"
  # The cancel is on disk at once, as a store is.
  for i in $(seq 1 "$QK_POLLS"); do
    LC_ALL=C grep -qF $'\xfe\xfe\xfe\xfe\xfe\xfe' "$QK_DIR/TEST.144" && break
    sleep 0.05
  done
  LC_ALL=C grep -qF $'\xfe\xfe\xfe\xfe\xfe\xfe' "$QK_DIR/TEST.144" || fail "the cancel did not reach the file at once"
  : >"$QK_DIR/TEST.PAR"
  kill -"$signal" "$(logger_pid)"
  status=$(wait_dead)
  [ "$status" = 0 ] || fail "SIG$signal: exit status $status, not 0"
  [ "$(stat -c %s "$QK_DIR/TEST.144")" -eq 58 ] || fail "SIG$signal: TEST.144 has $(stat -c %s "$QK_DIR/TEST.144") bytes"
  LC_ALL=C grep -qF $'\xfe\xfe\xfe\xfe\xfe\xfe' "$QK_DIR/TEST.144" || fail "SIG$signal: the cancelled contact was not written"
  grep -q "OK1QK" "$QK_DIR/TEST.PAR" || fail "SIG$signal: TEST.PAR not rewritten"
  tmux -L "$QK_SOCK" kill-server >/dev/null 2>&1 || true
done
echo "PASS logger hang-up and kill"
