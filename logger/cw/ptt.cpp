// SSB push-to-talk from "#" and "<", and the TX/RX indicator.
//
// The slow tick copies CapsLock into the PTT state unless "#" or "<" has taken
// over (the override); the CAPSLOCK command gives it back. The indicator is two
// character bytes at row 18, columns 4 and 5, written straight into video
// memory: the tick owns column 4, start-up writes the fixed "X" once.
#include "logger/cw/ptt.h"

#include "logger/cw/cw_state.h"
#include "platform/pc.h"

namespace {
constexpr int kTxLetterOffset = 0x0AA6;  // row 18, column 4
constexpr int kTxMarkOffset = 0x0AA8;    // row 18, column 5
}  // namespace

void TogglePtt() {
  // Held off: a slow tick between the two stores would copy CapsLock over
  // the toggled state.
  pc::InterruptsOff off;
  cw.capslock_override.store(1, std::memory_order_relaxed);
  cw.ptt_state.store(cw.ptt_state.load(std::memory_order_relaxed) == 1 ? 0 : 1, std::memory_order_relaxed);
}

void GiveCapsLockBack() { cw.capslock_override.store(0, std::memory_order_relaxed); }

void HoldTxIndicator(bool held) { cw.help_shown.store(held ? 1 : 0, std::memory_order_relaxed); }

void UpdateTxIndicator() {
  // The help pages cover the indicator's cells.
  if (cw.help_shown.load(std::memory_order_relaxed) != 0) return;
  bool sending;
  {
    pc::InterruptsOff off;
    sending = !cw.send_queue.empty();
  }
  bool tx = cw.ptt_state.load(std::memory_order_relaxed) == 1 || sending;
  pc::VideoPoke(kTxLetterOffset, tx ? 'T' : 'R');
}

void ShowTxMark() { pc::VideoPoke(kTxMarkOffset, 'X'); }
