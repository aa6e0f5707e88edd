// The two keying routine sets and the element timing.
//
// A set is selected by cw.keying_kind; every line change is a read-modify-write
// of the keying register (serial: modem control at base + 4, DTR keys and RTS
// is PTT; parallel: control register at base + 2, key on bit 3 and PTT on bit
// 1, both active low). With no set installed the routines touch no port, so a
// register that matches no port of the machine is never written. Each change
// holds the interrupt lock, so a foreground change and a tick never interleave
// their read and write of the same register.
//
// The keyer tick here does the PTT lead and follow; the element programs
// that turn queued characters into Morse are in morse.cpp.
#include "logger/cw/keying.h"

#include <cmath>

#include "logger/core/core_state.h"
#include "logger/cw/morse.h"
#include "logger/cw/timer.h"

namespace {

void SetRegisterBit(int bit) {
  pc::InterruptsOff off;
  uint16_t port = cw.keying_register.load(std::memory_order_relaxed);
  pc::PortOut(port, static_cast<uint8_t>(pc::PortIn(port) | (1u << bit)));
}

void ClearRegisterBit(int bit) {
  pc::InterruptsOff off;
  uint16_t port = cw.keying_register.load(std::memory_order_relaxed);
  pc::PortOut(port, static_cast<uint8_t>(pc::PortIn(port) & ~(1u << bit)));
}

KeyingKind Kind() { return cw.keying_kind.load(std::memory_order_relaxed); }

}  // namespace

void InstallKeyingSet(KeyingKind kind) {
  // Held off, so a tick never runs a half-installed set.
  pc::InterruptsOff off;
  cw.keying_kind.store(kind, std::memory_order_relaxed);
}

void ReleaseKeyingPort() {
  pc::InterruptsOff off;
  switch (Kind()) {
    case KeyingKind::kSerial:
      ClearRegisterBit(3);
      ClearRegisterBit(0);
      ClearRegisterBit(1);
      break;
    case KeyingKind::kParallel:
      SetRegisterBit(0);
      SetRegisterBit(3);
      SetRegisterBit(1);
      break;
    case KeyingKind::kNone:
      break;
  }
}

void PttOn() {
  switch (Kind()) {
    case KeyingKind::kSerial: SetRegisterBit(1); break;
    case KeyingKind::kParallel: ClearRegisterBit(1); break;
    case KeyingKind::kNone: break;
  }
}

void PttOff() {
  switch (Kind()) {
    case KeyingKind::kSerial: ClearRegisterBit(1); break;
    case KeyingKind::kParallel: SetRegisterBit(1); break;
    case KeyingKind::kNone: break;
  }
}

void KeyDown() {
  switch (Kind()) {
    case KeyingKind::kSerial: SetRegisterBit(0); break;
    case KeyingKind::kParallel: ClearRegisterBit(3); break;
    case KeyingKind::kNone: break;
  }
}

void KeyUp() {
  switch (Kind()) {
    case KeyingKind::kSerial: ClearRegisterBit(0); break;
    case KeyingKind::kParallel: SetRegisterBit(3); break;
    case KeyingKind::kNone: break;
  }
}

void AbortSending() {
  pc::InterruptsOff off;
  switch (Kind()) {
    case KeyingKind::kSerial:
      KeyUp();
      break;
    case KeyingKind::kParallel:
      SetRegisterBit(3);
      SetRegisterBit(0);
      break;
    case KeyingKind::kNone:
      break;
  }
  pc::SpeakerOff();
  cw.step_ticks = 0;
  cw.step = 0;
  cw.send_queue.clear();
  cw.literal_front = 0;
  // Stopped inside a "+...-" part: later CW goes out at the normal speed.
  if (cw.accelerated) RestoreNormalSpeed();
  cw.cq_pause_counter.store(0, std::memory_order_relaxed);
  cw.cq_loop_halted.store(1, std::memory_order_relaxed);
}

void SetElementLengths(int speed) {
  if (speed < 1) speed = 1;  // a speed of 0 would divide by zero
  pc::InterruptsOff off;
  cw.dot_length = static_cast<uint16_t>(200 / speed);
  cw.dash_length = static_cast<uint16_t>(cw.dash_factor / speed);
  // 140, not 200: the element space is shorter than a dot at ratio 1.0.
  cw.element_space = static_cast<uint16_t>(std::lround(cw.dot_space_ratio * 140.0 / speed));
  cw.letter_space = cw.dash_length;
}

void RestoreNormalSpeed() {
  pc::InterruptsOff off;
  cw.accelerated = false;
  SetElementLengths(cw.speed_wpm);
}

void KeyerTickHandler() {
  // Runs on the timer thread with the interrupt lock held.
  if (cw.send_queue.empty()) {
    if (core.current_mode.load(std::memory_order_relaxed) == kModeCw) PttOff();
    return;
  }
  PttOn();
  // PTT leads the first element by at least the rest of one slow tick.
  if (cw.send_lead.load(std::memory_order_relaxed) <= 0) return;
  KeyQueueFront();
}
