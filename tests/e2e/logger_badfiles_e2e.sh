#!/usr/bin/env bash
# Start-up never hangs on what stands where a file belongs: a FIFO or a link
# to an endless device ends in a run-time error naming the file, and SIGTERM
# ends start-up at once, before anything is written.
source "$(dirname "$0")/logger_lib.sh"

# --help names the notice of a keying port this machine lacks.
"$QK_BIN" --help >"$QK_DIR/help"
grep -qF "CW port LPT1 not found - no keying" "$QK_DIR/help" || fail "--help does not tell the missing-port notice"

start_noting_errors() {  # args for quokalog
  rm -f "$QK_DIR/rc" "$QK_DIR/err"
  tmux -L "$QK_SOCK" -f /dev/null new-session -d -s qk -x 80 -y 25 -c "$QK_DIR" \
    "env QUOKALOG_AUDIO=none QUOKALOG_COM1=sim:$QK_DIR/com1.log TERM=tmux-256color '$QK_BIN' $* 2>'$QK_DIR/err'; echo \$? >'$QK_DIR/rc.tmp'; mv '$QK_DIR/rc.tmp' '$QK_DIR/rc'"
}

check_refused() {  # file what
  local status
  status=$(wait_dead)
  [ "$status" = 5 ] || fail "$2: exit status $status, not 5 (file access denied)"
  grep -qF "file access denied (file $1)" "$QK_DIR/err" || fail "$2: the report does not name $1: $(cat "$QK_DIR/err")"
  tmux -L "$QK_SOCK" kill-server >/dev/null 2>&1 || true
  rm -f "$QK_DIR/$1"
}

mkfifo "$QK_DIR/TEST.PAR"
start_noting_errors TEST
check_refused TEST.PAR "a FIFO as the parameter file"

write_par
mkfifo "$QK_DIR/TEST.144"
start_noting_errors TEST
check_refused TEST.144 "a FIFO as the band log"

ln -s /dev/zero "$QK_DIR/TEST.144"
start_noting_errors TEST
check_refused TEST.144 "a link to /dev/zero as the band log"

# SIGTERM in the new-contest dialog: nothing is stored yet, the end is at once.
rm -f "$QK_DIR/TEST.PAR"
start_noting_errors NEWONE
wait_for "FILE NAME"
kill -TERM "$(logger_pid)"
[ "$(wait_dead)" = 143 ] || fail "SIGTERM in the new-contest dialog did not end the logger"
[ ! -e "$QK_DIR/NEWONE.PAR" ] || fail "the cut-short dialog wrote NEWONE.PAR"
echo "PASS logger bad files"
