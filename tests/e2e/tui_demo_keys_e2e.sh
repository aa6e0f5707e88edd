# The terminal front end in a real terminal: the toolkit demo in tmux at
# 80x25 shows its windows with colours and code page 437 characters, a
# counter only the timer interrupt writes keeps moving, and every kind of key
# tmux can send arrives as its PC code, one key at a time with nothing stray.
# Usage: bash tui_demo_keys_e2e.sh <quokalog> <tui_demo>
set -euo pipefail

DEMO=$(readlink -f "$2")
SOCK="qk-term-keys-$$-$RANDOM"
WORK=$(mktemp -d)
trap 'tmux -L "$SOCK" kill-server >/dev/null 2>&1 || true; rm -rf "$WORK"' EXIT

screen() { tmux -L "$SOCK" capture-pane -p -t demo "$@"; }
fail() { echo "FAIL: $*" >&2; echo "--- screen ---" >&2; screen >&2 || true; exit 1; }
keys() { tmux -L "$SOCK" send-keys -t demo "$@"; }
wait_for() {  # fixed text; bounded poll, 10 s
  local i
  for i in $(seq 1 200); do
    screen -N | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "screen never showed: $1"
}

tmux -L "$SOCK" -f /dev/null new-session -d -s demo -x 80 -y 25 \
  "env QUOKALOG_AUDIO=none COLORTERM=truecolor TERM=tmux-256color '$DEMO'; echo \$? >'$WORK/rc.tmp'; mv '$WORK/rc.tmp' '$WORK/rc'"
tmux -L "$SOCK" set -s escape-time 10 >/dev/null
tmux -L "$SOCK" set -g remain-on-exit on >/dev/null
wait_for "Key: none"

# Windows, frames and code page 437 glyphs (control range, 127, top half).
# The first window's frame turns single when the second opens over it.
screen | grep -qF "┌────────────────Demo─────────────────┐" || fail "demo frame"
screen | grep -qF "╔══════════════Colours═══════════════╗" || fail "colours frame"
screen | grep -qF "└─────────────────────────────────────┘ ╚════════════════════════════════════╝" || fail "frame bottoms"
screen | grep -qF "☺☻♥►▲⌂å░▓─█ßπ°²" || fail "code page 437 glyphs"
[ "$(tmux -L "$SOCK" display -p -t demo '#{alternate_on}')" = 1 ] || fail "alternate screen"
# The cursor where the console has it: column 2, row 5 of the colours window.
[ "$(tmux -L "$SOCK" display -p -t demo '#{cursor_x},#{cursor_y},#{cursor_flag}')" = "43,6,1" ] || fail "cursor"

# Colours as 24-bit SGR: white on blue, bright yellow blinking, the palette row.
line=$(screen -e | grep -F "White on blue")
case "$line" in *"38;2;255;255;255"*"48;2;0;0;170"*) ;; *) fail "white on blue: $line" ;; esac
line=$(screen -e | grep -F "Blinking yellow")
case "$line" in *$'\e[5m'*"38;2;255;255;85"*"Blinking"*) ;; *) fail "blink: $line" ;; esac
line=$(screen -e | grep -F "█" | head -1)
for rgb in "0;0;170" "170;85;0" "85;85;85" "255;85;255"; do
  case "$line" in *"38;2;$rgb"*) ;; *) fail "palette colour $rgb missing" ;; esac
done

# The slow-tick counter reaches the terminal with no key pressed.
first=$(screen | head -1 | grep -o 'T[0-9]*' || true)
[ -n "$first" ] || wait_for "T0000"
first=$(screen | head -1 | grep -o 'T[0-9]*')
for i in $(seq 1 200); do
  now=$(screen | head -1 | grep -o 'T[0-9]*')
  [ "$now" != "$first" ] && break
  sleep 0.05
done
[ "$now" != "$first" ] || fail "the timer's counter did not move on screen"

# Keys: tmux key name (or -H bytes) and the PC code the demo must show. Each
# key is sent alone and must be the newest entry, right after the previous.
prev=""
expect_key() {  # code, then send-keys arguments
  local code=$1
  shift
  keys "$@"
  if [ -n "$prev" ]; then wait_for "Keys: $code $prev "; else wait_for "Keys: $code "; fi
  prev=$code
}
expect_key C97 a
expect_key C13 Enter
expect_key C9 Tab
expect_key C8 BSpace
expect_key C27 Escape
expect_key C1 C-a
expect_key C10 C-j
expect_key C3 C-c
expect_key E59 F1
expect_key E62 F4
expect_key E63 F5
expect_key E68 F10
expect_key E133 F11
expect_key E134 F12
expect_key E84 S-F1
expect_key E86 S-F3
expect_key E93 S-F10
expect_key E96 C-F3
expect_key E98 C-F5
expect_key E106 M-F3
expect_key E111 M-F8
expect_key E72 Up
expect_key E80 Down
expect_key E75 Left
expect_key E77 Right
expect_key E71 Home
expect_key E79 End
expect_key E73 PPage
expect_key E81 NPage
expect_key E82 IC
expect_key E83 DC
expect_key E115 C-Left
expect_key E116 C-Right
expect_key E119 C-Home
expect_key E117 C-End
expect_key E132 C-PPage
expect_key E118 C-NPage
expect_key E15 BTab
expect_key E30 M-a
expect_key E50 M-m
expect_key E120 M-1
expect_key E129 M-0
expect_key C27 Escape
expect_key C134 -l "å"
expect_key C130 -l "é"
# Forms tmux does not produce itself: kitty Ctrl-Enter, kitty F3, the Linux
# console's F1, modifyOtherKeys Ctrl-Enter, DEL-less Backspace.
expect_key C10 -H 1b 5b 31 33 3b 35 75
expect_key E61 -H 1b 5b 31 33 7e
expect_key E59 -H 1b 5b 5b 41
expect_key C10 -H 1b 5b 32 37 3b 35 3b 31 33 7e
expect_key C8 -H 08
# Garbage and unmappable text leave nothing behind: the next key follows directly.
keys -H 1b 5b 39 39 39 3b 39 58 1b 5b 3f 36 32 63 e2 82 ac
expect_key C120 x

# Ctrl-X ends the demo: exit status 0, the terminal back on the normal screen.
# The shell around the demo writes its status (tmux may leave a dead pane
# unreaped for a while under load).
keys C-x
for i in $(seq 1 200); do
  [ -f "$WORK/rc" ] && break
  sleep 0.05
done
[ -f "$WORK/rc" ] || fail "the demo did not end"
[ "$(cat "$WORK/rc")" = 0 ] || fail "exit status $(cat "$WORK/rc")"
for i in $(seq 1 200); do
  [ "$(tmux -L "$SOCK" display -p -t demo '#{alternate_on}')" = 0 ] && break
  sleep 0.05
done
[ "$(tmux -L "$SOCK" display -p -t demo '#{alternate_on}')" = 0 ] || fail "alternate screen left on"
echo "PASS"
