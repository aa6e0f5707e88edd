#!/usr/bin/env bash
# The real logger in a real xterm and in kitty on a virtual X server, typed
# into through the X server's own keyboard (XTEST, as a person types): a
# contact, CapsLock twice in kitty (PTT must rise and fall on the sim: port),
# and Alt-X Y to quit. What each terminal shows is checked twice, without
# OCR: its own text dump (xterm's print-immediate, kitty's get-text) against
# the expected screen below, and a screenshot of its window (xwd) against the
# same screen: a cell has ink exactly where the expected character is no
# blank, and the areas have their VGA background colours.
set -euo pipefail
QK_BIN=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)

missing=()
for tool in Xvfb xterm kitty xdotool xwd python3; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: ${missing[*]} not installed (tools/setup.sh tests installs them as root)"
  exit 0
fi

# Both terminals decode UTF-8 whatever the caller's locale.
export LC_ALL=C.UTF-8
work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 1 100); do [ -e "/proc/$pid" ] || break; sleep 0.05; done
  done
  rm -rf "$work" || true
}
trap cleanup EXIT
fail() { echo "FAIL [$terminal]: $*" >&2; [ -f "$dir/screen.txt" ] && cat "$dir/screen.txt" >&2; exit 1; }
terminal=x11
dir=$work

# A display of our own; Xvfb picks a free number and tells it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 1 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

# The screen after the one contact below; # marks what moves with the clock.
expected='  ╔═══════════════════════════════════════════════════════╗    TIME - ########
  ║       QUOKALOG ver 5.45                               ║   ═════ BAND ══════
  ╚═══════════════════════════════════════════════════════╝        ╗  ╔   ╔
     F I L E   -   TEST          CW TONE   -  500 Hz               ║  ╚═╣ ╚═╣
     C A L L   -   OK1QK         S P E E D -  22 WPM               ╩    ╩   ╩
     CW ACCEL. -   0 WPM         CW ABBREV -  ON              ═════ SER.Nr ════
     CW PORT   -   COM1          DBASE/CHK -  AU  / OFF           ╔═╗ ╔═╗ ╔═╗
     S E T U P -   DEFAULT.SET   F1 LOOP   -  OFF                 ║ ║ ║ ║ ╔═╝
╔══UTC════CALL══════════RS═NRS══RR══NRR═══LOC═══MODE═══KM═══╗     ╚═╝ ╚═╝ ╚═╝
║ ####  OK2ABC         59  001  59  001  JN89QA  SSB   402  ║ ═════ JO60AB ════
║                      59  002  59               SSB     0  ║ SCORE        402
║                                                           ║ ═════════════════
║                                                           ║ km/QSO     402.0
║                                                           ║ QSO/h          1
║                                                           ║ LOC WKD        1
║                                                           ║ ODX(km)      402
║                                                           ║ DB SIZE        1
╚══RX═══════════════════════════════════════════════════════╝ ACT.TIME   #h #m
                                                              ═════════════════
                                                               QSO SSB       1
                                                               QSO CW        0
                                                              ═════════════════
                                                                 Alt-H   HELP
                                                                 Alt-X   QUIT
  QRB = 402 km     AZIM = 104.7°'

# The terminal's text, trailing blanks trimmed, clock fields masked.
dump() {
  local i f
  case "$terminal" in
    xterm)
      rm -f "$dir"/dump*
      xdotool key --clearmodifiers ctrl+shift+F12
      for i in $(seq 1 100); do
        f=$(ls "$dir"/dump* 2>/dev/null | head -n 1 || true)
        [ -n "$f" ] && [ "$(wc -l <"$f")" -ge 25 ] && break
        sleep 0.05
      done
      [ -n "$f" ] || return 0
      cat "$f";;
    kitty) timeout 10 kitty @ --to "unix:$dir/kitty.sock" get-text 2>/dev/null || true;;
  esac | sed -e 's/ *$//' -e '1s/TIME - ........$/TIME - ########/' -e '10s/^║ [0-9]\{4\}/║ ####/' \
    -e '18s/ACT.TIME  *[0-9]*h *[0-9]*m$/ACT.TIME   #h #m/' >"$dir/screen.txt"
  cat "$dir/screen.txt"
}

# Polls the terminal's text (bounded: a terminal starting on a loaded
# machine may take a while, each look costs a dump).
wait_for() {  # text [seconds]
  local end=$((SECONDS + ${2:-20}))
  while [ $SECONDS -lt $end ]; do
    dump | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the screen never showed: $1"
}

wait_line() {  # regex of the last line of the sim: log
  local i
  for i in $(seq 1 200); do
    [ -f "$dir/com1.log" ] && tail -n 1 "$dir/com1.log" | grep -qE -- "$1" && return 0
    sleep 0.05
  done
  fail "the keying line never read '$1': $(cat "$dir/com1.log" 2>/dev/null)"
}

# The screenshot against the expected screen: ink per cell, area colours.
check_screenshot() {  # window
  # The whole screen, cut to the window's inside: a GL window (kitty) cannot
  # be read on its own.
  local X Y WIDTH HEIGHT SCREEN WINDOW border
  eval "$(xdotool getwindowgeometry --shell "$1")"
  border=$(xwininfo -id "$1" | sed -n 's/^ *Border width: *//p')
  X=$((X + ${border:-0}))
  Y=$((Y + ${border:-0}))
  xwd -silent -root >"$dir/shot.xwd" || fail "no screenshot"
  python3 - "$dir/shot.xwd" "$dir/expected.txt" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'EOF' || fail "the screenshot does not show the expected screen"
import struct, sys
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header_size, byte_order, bpp, bytes_per_line, ncolors = h[0], h[7], h[11], h[12], h[19]
left, top, width, height = (int(v) for v in sys.argv[3:7])
masks = h[14:17]
if bpp not in (24, 32):
    sys.exit(f'screenshot has {bpp} bits per pixel')
pixels = data[header_size + 12 * ncolors:]
step = bpp // 8
order = 'little' if byte_order == 0 else 'big'
shifts = [(m & -m).bit_length() - 1 for m in masks]
def rgb(x, y):
    at = (y + top) * bytes_per_line + step * (x + left)
    p = int.from_bytes(pixels[at:at + step], order)
    return tuple((p & m) >> s for m, s in zip(masks, shifts))
lines = open(sys.argv[2], encoding='utf-8').read().split('\n')[:25]
cw, ch = width // 80, height // 25
def cell(col, row):  # 1-based: its background and whether it has ink
    counts = {}
    box = [rgb(x, y) for y in range((row - 1) * ch, row * ch) for x in range((col - 1) * cw, col * cw)]
    for c in box: counts[c] = counts.get(c, 0) + 1
    bg = max(counts, key=counts.get)
    ink = sum(1 for c in box if sum(abs(a - b) for a, b in zip(c, bg)) > 90)
    return bg, ink >= 2
wrong = []
for row in range(1, 26):
    text = lines[row - 1] if row - 1 < len(lines) else ''
    for col in range(1, 81):
        want = col <= len(text) and text[col - 1] != ' '
        if text[col - 1:col] == '#':
            continue  # the clock's figures: ink, but any
        if cell(col, row)[1] != want:
            wrong.append((col, row, want))
# One blank cell may carry the cursor.
if len(wrong) > 1 or any(w[2] for w in wrong):
    sys.exit(f'cells without the expected ink (col, row, ink wanted): {wrong[:20]}')
# Blank cells of each area show its background colour.
areas = {'status panel (red)': (3, 4, (170, 0, 0)), 'log window (green)': (30, 14, (0, 170, 0)),
         'statistics (cyan)': (80, 21, (0, 170, 170)), 'info panel (blue)': (30, 22, (0, 0, 170)),
         'frame (black)': (1, 12, (0, 0, 0))}
for name, (col, row, want) in areas.items():
    bg = cell(col, row)[0]
    if any(abs(a - b) > 24 for a, b in zip(bg, want)):
        sys.exit(f'{name} at {col},{row} is {bg}, not {want}')
print(f'screenshot {width}x{height}, cells {cw}x{ch}: ink and colours as expected')
EOF
}

run_in() {  # terminal
  terminal=$1
  dir="$work/$terminal"
  mkdir -p "$dir"
  printf 'OK1QK\r\nJO60AB\r\nOPERATOR\r\nHOME\r\nPORTABLE\r\nSINGLE-OP\r\n1020\r\n0\r\nAU\r\n2\r\n' >"$dir/TEST.PAR"
  printf '%s\n' "$expected" >"$dir/expected.txt"
  local cmd="cd '$dir' && env QUOKALOG_AUDIO=none QUOKALOG_COM1='sim:$dir/com1.log' COLORTERM=truecolor '$QK_BIN' TEST; echo \$? >'$dir/rc.tmp'; mv '$dir/rc.tmp' '$dir/rc'"
  case "$terminal" in
    xterm)
      xterm -name qk-xterm -geometry 80x25 -xrm 'XTerm*internalBorder: 0' -xrm 'XTerm*cursorBlink: false' \
        -xrm "XTerm*printFileImmediate: $dir/dump" -xrm 'XTerm*printAttributes: 0' \
        -xrm 'XTerm*VT100.translations: #override Ctrl Shift <Key>F12: print-immediate()' \
        -e sh -c "$cmd" 2>"$dir/terminal.log" &;;
    kitty)
      kitty --config NONE --class qk-kitty -o allow_remote_control=yes --listen-on "unix:$dir/kitty.sock" \
        -o window_padding_width=0 -o initial_window_width=80c -o initial_window_height=25c \
        -o remember_window_size=no -o cursor_blink_interval=0 sh -c "$cmd" 2>"$dir/terminal.log" &;;
  esac
  pids+=($!)
  local window
  # The window is found once it is mapped; the keyboard follows the pointer
  # (there is no window manager) and the focus is set as well.
  window=$(timeout 60 xdotool search --sync --onlyvisible --classname "qk-$terminal" | head -n 1) || fail "no window"
  xdotool mousemove --window "$window" 5 5
  local end=$((SECONDS + 20))
  until xdotool windowfocus --sync "$window" 2>/dev/null; do
    [ $SECONDS -lt $end ] || fail "the window never took the focus"
    sleep 0.1
  done
  wait_for "QUOKALOG ver" 60
  wait_for "UTC"

  xdotool type --delay 40 OK2ABC
  xdotool key Return Return Return
  xdotool type --delay 40 001
  xdotool key Return
  xdotool type --delay 40 JN89QA
  xdotool key Return
  for _ in $(seq 1 200); do [ "$(stat -c %s "$dir/TEST.144" 2>/dev/null || echo 0)" -ge 58 ] && break; sleep 0.05; done
  [ "$(stat -c %s "$dir/TEST.144" 2>/dev/null || echo 0)" -eq 58 ] || fail "the contact was not stored"
  grep -qF OK2ABC "$dir/TEST.144" || fail "TEST.144 does not hold OK2ABC"

  if [ "$terminal" = kitty ]; then
    # CapsLock is PTT: on at the first press, off at the second.
    xdotool key Caps_Lock
    wait_line ' C1 0[23]$'
    wait_for "TX"
    xdotool key Caps_Lock
    wait_line ' C1 00$'
    wait_for "RX"
  fi

  wait_for "AZIM = 104.7"
  [ "$(dump)" = "$expected" ] || fail "the terminal's text is not the expected screen: $(diff <(printf '%s\n' "$expected") "$dir/screen.txt")"
  check_screenshot "$window"

  xdotool key alt+x
  wait_for "Are you sure"
  xdotool key y
  for _ in $(seq 1 200); do [ -f "$dir/rc" ] && break; sleep 0.05; done
  [ "$(cat "$dir/rc" 2>/dev/null)" = 0 ] || fail "Alt-X Y did not end the logger with 0"
  if grep -q "PARSE ERROR" "$dir/terminal.log"; then fail "the terminal logged: $(grep "PARSE ERROR" "$dir/terminal.log")"; fi
  echo "PASS $terminal"
}

run_in xterm
run_in kitty
echo "PASS terminals under X"
