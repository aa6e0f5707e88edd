// The fast timer and the three interrupt handlers.
//
// Channel 0 runs at reload 5957 (200.3 interrupts a second) for as long as the
// logger runs. FastTickHandler on vector 08h gives ten of every eleven ticks to
// the keyer (through the keyer vector, as a software interrupt) and passes the
// eleventh to the handler that was there before, which counts the BIOS time of
// day and calls INT 1Ch, where SlowTickHandler does the once-per-55-ms work.
// Exactly one end-of-interrupt reaches the controller per fast tick: ours for
// keyer ticks, the previous handler's for the pass-on.
//
// Both handlers run on the timer thread with the interrupt lock held, so they
// touch the send queue and the element state directly; the foreground takes
// the same lock (pc::InterruptsOff) for its changes to them. The clock and the
// TX/RX letters go straight into video memory as character bytes, never
// through the console, so the foreground's cursor and output stay untouched.
#include "logger/cw/timer.h"

#include <cstdint>

#include <string>

#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "logger/cw/ptt.h"
#include "logger/cw/wake_plan.h"
#include "tui/utils.h"

namespace {

constexpr uint8_t kTimerVector = 0x08;
constexpr uint8_t kUserTimerVector = 0x1C;
constexpr uint8_t kFallbackVector = 0xFD;
constexpr uint16_t kTimerPort = 0x40;
constexpr uint16_t kPicPort = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr int kClockOffset = 0x8C;        // row 1, column 71: character bytes 8Ch, 8Eh ... 9Ah
constexpr char kEndOfCallMark = '\xFF';   // follows the CQ call in the queue

void (*quit_writes)() = nullptr;

// Every end of the program releases the keying lines and gives the machine
// its timer back; run twice (quit, then the exit's hooks) it does nothing more.
void ReleaseOnEnd() {
  if (cw.timer_installed) {
    RemoveTimer();
  } else {
    AbortSending();
    ReleaseKeyingPort();
  }
}

void WriteClock() {
  std::string time = TimeHHMMSS();
  for (size_t i = 0; i < 8 && i < time.size(); ++i)
    pc::VideoPoke(kClockOffset + 2 * static_cast<int>(i), static_cast<uint8_t>(time[i]));
}

}  // namespace

uint8_t FindFreeVector() {
  for (int n = 0xFF; n >= 0x5A; --n)
    if (pc::GetVector(static_cast<uint8_t>(n)) == nullptr) return static_cast<uint8_t>(n);
  return kFallbackVector;
}

void ChooseKeyerVector() { cw.keyer_vector = FindFreeVector(); }

void SetQuitWrites(void (*writes)()) { quit_writes = writes; }

void SetOperatingTime(int32_t ticks) { cw.operating_time.store(ticks, std::memory_order_relaxed); }

bool PauseOperatingTime() { return cw.operating_time_counting.exchange(0, std::memory_order_relaxed) != 0; }

void ResumeOperatingTime(bool counting) {
  cw.operating_time_counting.store(counting ? 1 : 0, std::memory_order_relaxed);
}

void InstallTimer() {
  pc::AddCleanupHook(ReleaseOnEnd);
  if (quit_writes != nullptr) pc::SetTerminationHandler(quit_writes);
  pc::InterruptsOff off;
  cw.saved_08 = pc::GetVector(kTimerVector);
  pc::SetVector(kTimerVector, FastTickHandler);
  cw.saved_1c = pc::GetVector(kUserTimerVector);
  pc::SetVector(kUserTimerVector, SlowTickHandler);
  cw.saved_keyer = pc::GetVector(cw.keyer_vector);
  pc::SetVector(cw.keyer_vector, KeyerTickHandler);
  // Reload 5957 (1745h), low byte first; the channel keeps the BIOS's mode.
  pc::PortOut(kTimerPort, 0x45);
  pc::PortOut(kTimerPort, 0x17);
  cw.fast_tick_divider = 0;
  cw.timer_installed = true;
  cw.timer_running.store(1, std::memory_order_relaxed);
}

void RemoveTimer() {
  // One lock from the release to the restored vectors: a slow tick in
  // between would raise PTT again (CapsLock on in SSB) and nothing would
  // ever drop it.
  pc::InterruptsOff off;
  AbortSending();
  ReleaseKeyingPort();
  if (!cw.timer_installed) return;
  pc::SetVector(kTimerVector, cw.saved_08);
  pc::SetVector(kUserTimerVector, cw.saved_1c);
  pc::SetVector(cw.keyer_vector, cw.saved_keyer);
  // Reload 65535: one less than the BIOS's own 65536, as the machine had it.
  pc::PortOut(kTimerPort, 0xFF);
  pc::PortOut(kTimerPort, 0xFF);
  cw.timer_installed = false;
  cw.timer_running.store(0, std::memory_order_relaxed);
}

void FastTickHandler() {
  cw.timer_running.store(0, std::memory_order_relaxed);
  cw.fast_tick_divider = static_cast<uint16_t>(cw.fast_tick_divider + 1);
  if (cw.fast_tick_divider >= 11) {
    cw.fast_tick_divider = 0;
    // The previous handler acknowledges the controller itself.
    if (cw.saved_08 != nullptr) {
      cw.saved_08();
    } else {
      pc::PortOut(kPicPort, kEndOfInterrupt);
    }
  } else {
    pc::CallInterrupt(cw.keyer_vector);
    pc::PortOut(kPicPort, kEndOfInterrupt);
  }
  cw.timer_running.store(1, std::memory_order_relaxed);
}

void SlowTickHandler() {
  constexpr auto r = std::memory_order_relaxed;
  if (cw.capslock_override.load(r) == 0)
    cw.ptt_state.store((pc::BdaPeek(pc::kBdaKeyboardFlags) & pc::kCapsLockBit) ? 1 : 0, r);
  if (core.current_mode.load(r) == kModeSsb) {
    // CW queued in SSB (CQCQ, keyboard CW) holds PTT as the keyer does: the
    // relay must not drop to CapsLock between two keyer ticks.
    if (cw.ptt_state.load(r) == 1 || !cw.send_queue.empty()) {
      PttOn();
    } else {
      PttOff();
    }
  }
  cw.clock_divider = static_cast<uint8_t>(cw.clock_divider + 1);
  if (!cw.send_queue.empty()) {
    cw.send_lead.store(cw.send_lead.load(r) + 1, r);
  } else {
    cw.send_lead.store(0, r);
  }
  bool loop_on = cw.cq_loop_on.load(r) != 0;
  bool halted = cw.cq_loop_halted.load(r) != 0;
  if (loop_on && !halted) cw.cq_pause_counter.store(cw.cq_pause_counter.load(r) + 1, r);
  // Saturates: a counter at its top stays there rather than wrap negative.
  const int32_t operating_time = cw.operating_time.load(r);
  if (cw.operating_time_counting.load(r) != 0 && operating_time < INT32_MAX) cw.operating_time.store(operating_time + 1, r);
  // The loop-on test keeps a loop that is off from ever starting a call, even
  // when a setup load left the counter above a new, shorter delay.
  if (loop_on && !halted && cw.cq_pause_counter.load(r) > cw.cq_loop_delay.load(r) && cw.send_queue.empty()) {
    cw.step = 0;
    cw.step_ticks = 0;
    ReplaceSendQueue(cw.buffers[0] + kEndOfCallMark);
    cw.cq_loop_halted.store(0, r);
  }
  if (cw.clock_divider > 5) {
    WriteClock();
    UpdateTxIndicator();
    cw.clock_divider = 0;
  }
  PlanTimerWake();
}
