#!/usr/bin/env bash
# The sidetone recorded to a WAV file in PC time follows the key line: one
# tone per key-down, each as long as the key was down.
source "$(dirname "$0")/logger_lib.sh"
source "$(dirname "$0")/logger_cw_lib.sh"
write_par
write_default_set
QK_EXTRA="QUOKALOG_AUDIO=wav:$QK_DIR/tone.wav" start_logger TEST
wait_for "QUOKALOG ver"
wait_for "UTC"

keys F1
wait_ptt_releases 1
keys M-x
wait_for "Are you sure"
keys y
status=$(wait_dead)
[ "$status" = 0 ] || fail "exit status $status, not 0"

rate=$(od -An -j24 -N4 -tu4 "$QK_DIR/tone.wav" | tr -d ' ')
[ "$rate" -gt 0 ] || fail "no sample rate in the WAV header"
# Tone runs in samples: a run ends at 20 silent samples (a 500 Hz sine
# crosses zero only on single samples).
od -An -v -td2 -j44 "$QK_DIR/tone.wav" | awk '{
  for (i = 1; i <= NF; i++) {
    n++
    if ($i != 0) { if (!on) { on = 1; start = n } ; last = n; zeros = 0 }
    else if (on && ++zeros >= 20) { print last - start + 1; on = 0 }
  }
} END { if (on) print last - start + 1 }' >"$QK_DIR/tones"
key_runs | awk '$1 == "down" {print $2}' >"$QK_DIR/downs"
[ -s "$QK_DIR/downs" ] || fail "nothing keyed"
tones=$(wc -l <"$QK_DIR/tones")
downs=$(wc -l <"$QK_DIR/downs")
[ "$tones" -eq "$downs" ] || fail "$tones tones for $downs key-downs"
# A fast tick is 5957 / 1193182 s; the first sample of a tone is sin(0) = 0.
paste "$QK_DIR/downs" "$QK_DIR/tones" | awk -v rate="$rate" '{
  want = $1 * 5957 * rate / 1193182
  if ($2 < want - 4 || $2 > want + 2) { print "key down " $1 " ticks = " want " samples, tone " $2; bad = 1 }
} END { exit bad }' || fail "tone lengths do not follow the key"
echo "PASS logger cw sidetone"
