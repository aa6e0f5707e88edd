#!/usr/bin/env bash
# While the terminal is too small for the screen, keys are not acted on
# unseen ("#" would key PTT behind the notice); Esc, which stops the
# transmitter, still acts.
source "$(dirname "$0")/logger_lib.sh"
write_par
start_logger TEST
wait_for "UTC"
log="$QK_DIR/com1.log"
wait_size "$log" 1

ptt_lines() { grep -cE ' C1 0[23]$' "$log" || true; }

tmux -L "$QK_SOCK" resize-window -t qk -x 70 -y 20
wait_for "too small"
keys '#'
keys -l 'Q'
tmux -L "$QK_SOCK" resize-window -t qk -x 80 -y 25
wait_for "UTC"
# Keys are handled in order: once this one shows, the two before it are done.
keys -l 'ZZ'
wait_for "ZZ"
screen | grep -qF "QZZ" && fail "a key typed behind the notice reached the entry line"
[ "$(ptt_lines)" -eq 0 ] || fail "\"#\" behind the notice keyed PTT: $(cat "$log")"
keys BSpace; keys BSpace

# Esc behind the notice still acts (it is what stops the transmitter): here
# it closes the help pages.
keys M-h
wait_for "H E L P"
tmux -L "$QK_SOCK" resize-window -t qk -x 70 -y 20
wait_for "too small"
keys Escape
tmux -L "$QK_SOCK" resize-window -t qk -x 80 -y 25
wait_for "ACT.TIME"
screen | grep -qF "H E L P" && fail "Esc behind the notice did not reach the program"
keys M-x
wait_for "Are you sure"
keys y
[ "$(wait_dead)" = 0 ] || fail "the logger did not quit cleanly"
echo "PASS logger small terminal"
