#!/usr/bin/env bash
# A contest killed with kill -9 at random moments, round after round (while
# typing, after storing, while keyed, in the quit's writes): every contact the
# screen showed as stored is in the band log, every file is well formed, no
# stale temporary survives the next start, and once the watchdog has run no
# keying line is left raised. QK_KILL_SEED replays a run.
source "$(dirname "$0")/logger_lib.sh"

seed=${QK_KILL_SEED:-2026}
RANDOM=$seed
echo "kill rounds seed $seed (QK_KILL_SEED=$seed replays it)"
trap 'rc=$?; [ $rc -eq 0 ] || echo "seed was $seed" >&2; cleanup' EXIT

line_value() { tail -n 1 "$QK_DIR/com1.log" | cut -d' ' -f3; }

wait_released() {
  local i v
  for i in $(seq 1 "$QK_POLLS"); do
    v=$(line_value)
    [ -n "$v" ] && [ $(( 0x$v & 3 )) -eq 0 ] && return 0
    sleep 0.05
  done
  fail "the recording ends with the lines at $(line_value)"
}

check_files() {
  local size lines
  size=$(stat -c %s "$QK_DIR/TEST.144" 2>/dev/null || echo 0)
  [ $((size % 58)) -eq 0 ] || fail "round $round: TEST.144 has $size bytes, no whole number of records"
  lines=$(wc -l <"$QK_DIR/TEST.PAR")
  [ "$lines" -eq 10 ] || fail "round $round: TEST.PAR has $lines lines"
  [ "$(grep -c $'\r$' "$QK_DIR/TEST.PAR")" -eq 10 ] || fail "round $round: TEST.PAR lines without CR LF"
  if [ -f "$QK_DIR/DEFAULT.SET" ]; then
    [ "$(grep -vc $'\r$' "$QK_DIR/DEFAULT.SET")" -eq 0 ] || fail "round $round: DEFAULT.SET lines without CR LF"
  fi
  for call in "${stored[@]}"; do
    grep -qF "$call" "$QK_DIR/TEST.144" || fail "round $round: $call was shown as stored but is not in TEST.144"
  done
}

write_par
stored=()
n=0
for round in $(seq 1 8); do
  start_logger TEST
  wait_for "UTC"
  # The last round may have died inside a whole-file write.
  if ls -A "$QK_DIR" | grep -q '^\..*\.tmp[0-9]'; then fail "round $round: a stale temporary survived the start"; fi
  moment=$((RANDOM % 4))
  count=$((1 + RANDOM % 3))
  for k in $(seq 1 "$count"); do
    n=$((n + 1))
    call=$(printf 'OK2Q%02d' "$n")
    type_qso "$call" "$(printf '%03d' "$n")" JO60AA
  done
  case $moment in
    1) wait_size "$QK_DIR/TEST.144" $(( (${#stored[@]} + count) * 58 )) ;;  # after the stores
    2) wait_size "$QK_DIR/TEST.144" $(( (${#stored[@]} + count) * 58 )); keys M-x; keys y ;;  # in the quit
    3) keys '#' ;;  # while PTT is keyed
  esac
  sleep "0.$(printf '%02d' $((RANDOM % 40)))"
  shot=$(screen 2>/dev/null || true)
  cursor=$(tmux -L "$QK_SOCK" display -p -t qk "#{cursor_y}" 2>/dev/null || echo -1)
  pid=$(logger_pid 2>/dev/null || true)
  [ -n "$pid" ] && kill -9 "$pid"
  wait_dead >/dev/null
  # Shown as stored: on the screen, off the line being typed.
  while read -r call; do
    [[ " ${stored[*]} " == *" $call "* ]] || stored+=("$call")
  done < <(echo "$shot" | awk -v c="$cursor" 'NR - 1 != c' | grep -oE 'OK2Q[0-9]{2}' | sort -u)
  wait_released
  check_files
  tmux -L "$QK_SOCK" kill-server >/dev/null 2>&1 || true
done

# The log reopens with every stored contact, and quits in order.
start_logger TEST
wait_for "UTC"
keys M-x
wait_for "Are you sure"
keys y
[ "$(wait_dead)" = 0 ] || fail "the last run did not quit cleanly"
round=final
check_files
[ ${#stored[@]} -gt 0 ] || fail "no contact was ever shown as stored"
echo "PASS logger kill -9 rounds (${#stored[@]} contacts shown as stored, seed $seed)"
