# Every way the demo can end leaves the terminal as it found it: the normal
# screen back and the tty settings unchanged (compared with stty -g). Also the
# exit status of each end, the run-time error report on stderr after the
# terminal is restored, and the notice on a too-small terminal.
# Usage: bash tui_demo_ends_e2e.sh <quokalog> <tui_demo>
set -euo pipefail

DEMO=$(readlink -f "$2")
BASE="qk-term-ends-$$-$RANDOM"
RUN=0
SOCK="$BASE-0"
WORK=$(mktemp -d)
trap 'tmux -L "$SOCK" kill-server >/dev/null 2>&1 || true; rm -rf "$WORK"' EXIT

screen() { tmux -L "$SOCK" capture-pane -p -t demo "$@"; }
fail() { echo "FAIL [$case_name]: $*" >&2; echo "--- screen ---" >&2; screen >&2 || true; exit 1; }
keys() { tmux -L "$SOCK" send-keys -t demo "$@"; }
poll() {  # command...; bounded, 10 s
  local i
  for i in $(seq 1 200); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
shows() { screen | grep -qF -- "$1"; }
ended() { [ -s "$WORK/after" ]; }

# The pane runs a shell that notes the tty settings, runs the demo, and notes
# its exit status and the settings again. Each run has a server of its own:
# a new server on a socket whose old one is still going away fails to start.
start() {
  rm -f "$WORK"/*
  tmux -L "$SOCK" kill-server >/dev/null 2>&1 || true
  RUN=$((RUN + 1))
  SOCK="$BASE-$RUN"
  tmux -L "$SOCK" -f /dev/null new-session -d -s demo -x 80 -y 25 -c "$WORK" \
    "stty -g >before; env QUOKALOG_AUDIO=none COLORTERM=truecolor '$DEMO' 2>err; echo \$? >rc; stty -g >after; sleep 60"
  tmux -L "$SOCK" set -s escape-time 10 >/dev/null
  poll shows "Key: none" || fail "the demo did not start"
}

demo_pid() { pgrep -P "$(tmux -L "$SOCK" display -p -t demo '#{pane_pid}')" -x tui_demo; }

check_end() {  # expected exit status
  poll ended || fail "the demo did not end"
  [ "$(cat "$WORK/rc")" = "$1" ] || fail "exit status $(cat "$WORK/rc"), expected $1"
  cmp -s "$WORK/before" "$WORK/after" || fail "tty settings not restored"
  [ "$(tmux -L "$SOCK" display -p -t demo '#{alternate_on}')" = 0 ] || fail "alternate screen left on"
}

case_name="return"
start
keys C-x
check_end 0

case_name="ExitProgram"
start
keys C-e
check_end 3

case_name="RunError"
start
keys C-r
check_end 101
grep -q "101" "$WORK/err" || fail "no report on stderr: $(cat "$WORK/err")"
grep -q "DEMO" "$WORK/err" || fail "report without the place: $(cat "$WORK/err")"
# Printed after the terminal was restored: no escape sequences mixed in.
! grep -q $'\e' "$WORK/err" || fail "report mixed with terminal output"

case_name="abort"
start
keys C-k
check_end 134

case_name="SIGTERM"
start
kill -TERM "$(demo_pid)"
check_end 143

case_name="SIGHUP"
start
kill -HUP "$(demo_pid)"
check_end 129

case_name="SIGINT"
start
kill -INT "$(demo_pid)"
check_end 130

case_name="SIGSEGV"
start
kill -SEGV "$(demo_pid)"
check_end 139

case_name="SIGQUIT"
start
kill -QUIT "$(demo_pid)"
check_end 131

case_name="too small"
start
tmux -L "$SOCK" resize-window -t demo -x 70 -y 20
poll shows "too small" || fail "no notice on a 70x20 terminal"
shows "70 x 20" || fail "notice without the size"
tmux -L "$SOCK" resize-window -t demo -x 80 -y 25
poll shows "Key: none" || fail "screen not back after the resize"
shows "╔══════════════Colours═══════════════╗" || fail "frame not redrawn"
keys a
poll shows "Key: C97" || fail "keys after the resize"
keys C-x
check_end 0
echo "PASS"
