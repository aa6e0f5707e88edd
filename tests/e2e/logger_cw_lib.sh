# Shared by the CW end-to-end scripts: the key line read back from the sim:
# log of COM1 ("<fast tick> C1 <hex>" per register write; bit 0 DTR = key,
# bit 1 RTS = PTT).

# Key-down and key-up runs, one "<down|up> <fast ticks>" per line, from the
# first key down on.
key_runs() {
  awk '$2 == "C1" {
    v = 0; h = toupper($3)
    for (i = 1; i <= 2; i++) v = v * 16 + index("0123456789ABCDEF", substr(h, i, 1)) - 1
    key = v % 2
    if (!started) { if (key) { started = 1; since = $1; level = 1 } ; next }
    if (key != level) { print (level ? "down" : "up"), $1 - since; since = $1; level = key }
  }' "$QK_DIR/com1.log"
}

# How many times PTT went off after being on: one per message worked off.
ptt_releases() {
  awk '$2 == "C1" {
    h = toupper($3); v = (index("0123456789ABCDEF", substr(h, 2, 1)) - 1)
    rts = int(v / 2) % 2
    if (was && !rts) n++
    was = rts
  } END { print n + 0 }' "$QK_DIR/com1.log"
}

wait_ptt_releases() {  # count
  local i
  for i in $(seq 1 400); do
    [ -f "$QK_DIR/com1.log" ] && [ "$(ptt_releases)" -ge "$1" ] && return 0
    sleep 0.05
  done
  fail "the keyer did not finish message $1"
}

# Morse back from the key runs of message n (1-based, counted by PTT
# releases), at 22 WPM: in fast ticks a dot is about 10 down and a dash 30,
# the gap inside a character about 9, between characters 33, at a word 42.
decode_message() {  # n
  awk -v want="$1" '$2 == "C1" {
    h = toupper($3); v = 0
    for (i = 1; i <= 2; i++) v = v * 16 + index("0123456789ABCDEF", substr(h, i, 1)) - 1
    key = v % 2; rts = int(v / 2) % 2
    if (was_rts && !rts) msg++
    was_rts = rts
    if (msg + 1 != want) { level = 0; next }
    if (key != level) {
      if (level) { code = code (($1 - since) > 20 ? "-" : ".") }
      else if (code != "" && ($1 - since) > 21) { out = out sym(code) ((($1 - since) > 38) ? " " : ""); code = "" }
      since = $1; level = key
    }
  }
  function sym(c,   k) { return (c in table) ? table[c] : "*" }
  BEGIN {
    split("A .- B -... C -.-. D -.. E . F ..-. G --. H .... I .. J .--- K -.- L .-.. M -- N -. O --- P .--. Q --.- R .-. S ... T - U ..- V ...- W .-- X -..- Y -.-- Z --.. 0 ----- 1 .---- 2 ..--- 3 ...-- 4 ....- 5 ..... 6 -.... 7 --... 8 ---.. 9 ----. ? ..--.. / -..-. = -...-", f, " ")
    for (k = 1; k < 78; k += 2) table[f[k + 1]] = f[k]
  }
  END { if (code != "") out = out sym(code); print out }' "$QK_DIR/com1.log"
}

# The start setup with the messages a new contest gets.
write_default_set() {
  printf '%s\r\n' 22 0 1 TRUE TRUE 500 FALSE ' 1.0000000000E+00' 600 FALSE 0 \
    'CQ TEST %5 %5' '%2%3' 'TU %5' '%5' '' '%4' 'QRZ? %5' 'CL?' 'SRI QSO B4' '%1 %2%3 %4' >"$QK_DIR/DEFAULT.SET"
}
