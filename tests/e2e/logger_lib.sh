# Shared by the logger's end-to-end scripts: a private tmux server at 80x25
# running the real quokalog in a temporary contest directory.
set -euo pipefail
# Polls of 50 ms before a wait gives up: generous, for a loaded machine.
QK_POLLS=${QK_POLLS:-600}

QK_BIN=$(readlink -f "$1")
QK_DIR=$(mktemp -d)
QK_SOCK="qk-e2e-$$-$RANDOM"
# At the end the tmux server goes, which hangs up on a logger still running:
# it then writes its files as a quit does, so wait for it before the directory goes.
cleanup() {
  local i pid
  pid=$(logger_pid 2>/dev/null || true)
  tmux -L "$QK_SOCK" kill-server >/dev/null 2>&1 || true
  if [ -n "$pid" ]; then
    for i in $(seq 1 100); do [ -e "/proc/$pid" ] || break; sleep 0.05; done
  fi
  rm -rf "$QK_DIR" || true
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; echo "--- screen ---" >&2; screen >&2 || true; exit 1; }
screen() { tmux -L "$QK_SOCK" capture-pane -p -t qk; }

# A ready contest, so the logger opens at the main screen.
write_par() {
  printf 'OK1QK\r\nJO59JJ\r\nOPERATOR\r\nHOME\r\nPORTABLE\r\nSINGLE-OP\r\n1020\r\n0\r\nAU\r\n2\r\n' >"$QK_DIR/TEST.PAR"
}

start_logger() {  # args for quokalog; QK_EXTRA: more VAR=value for its environment
  rm -f "$QK_DIR/rc"
  # The shell around the logger writes its exit status (128 + signal when it
  # was killed): tmux may leave a dead pane unreaped for a while under load.
  tmux -L "$QK_SOCK" -f /dev/null new-session -d -s qk -x 80 -y 25 -c "$QK_DIR" \
    "env QUOKALOG_AUDIO=none QUOKALOG_COM1=sim:$QK_DIR/com1.log ${QK_EXTRA:-} TERM=tmux-256color '$QK_BIN' $*; echo \$? >'$QK_DIR/rc.tmp'; mv '$QK_DIR/rc.tmp' '$QK_DIR/rc'"
  tmux -L "$QK_SOCK" set -s escape-time 10 >/dev/null
}

logger_pid() { pgrep -P "$(tmux -L "$QK_SOCK" display -p -t qk '#{pane_pid}')" quokalog; }

# Polls (bounded) until the screen shows the text.
wait_for() {
  local i
  for i in $(seq 1 "$QK_POLLS"); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "screen never showed: $1"
}

# Polls until a file reaches a size.
wait_size() {  # file bytes
  local i
  for i in $(seq 1 "$QK_POLLS"); do
    [ -f "$1" ] && [ "$(stat -c %s "$1")" -ge "$2" ] && return 0
    sleep 0.05
  done
  fail "$1 never reached $2 bytes (has $(stat -c %s "$1" 2>/dev/null || echo none))"
}

# Waits until the logger has ended and prints its exit status.
wait_dead() {
  local i
  for i in $(seq 1 "$QK_POLLS"); do
    [ -f "$QK_DIR/rc" ] && { cat "$QK_DIR/rc"; return 0; }
    sleep 0.05
  done
  fail "the logger did not end"
}

keys() { tmux -L "$QK_SOCK" send-keys -t qk "$@"; }

# One contact typed field by field: call, Enter, (reports kept) Enter, Enter,
# serial, Enter, locator, Enter.
type_qso() {  # call serial locator
  keys -l "$1"; keys Enter
  keys Enter; keys Enter
  keys -l "$2"; keys Enter
  keys -l "$3"; keys Enter
}
