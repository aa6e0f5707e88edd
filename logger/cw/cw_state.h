// The keyer's and the transmitter's program-wide state: the timer scheme, the
// element generator and keying lines, the CW send queue and buffers, PTT and
// the CQ loop. One struct, defined in cw_state.cpp.
//
// Three contexts meet here: the foreground, the keyer tick and the slow tick
// (both on the timer thread, with the interrupt lock held). Flags and counters
// with one writer are relaxed atomics; every foreground read-modify-write of
// the send queue, the element state and the correction text is made inside
// pc::InterruptsOff.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/pc.h"

enum class KeyingKind : uint8_t { kNone, kSerial, kParallel };

constexpr size_t kSendQueueMax = 255;  // every change to the send queue is cut here

struct CwState {
  // --- Timer and interrupts ---------------------------------------------------
  uint16_t fast_tick_divider = 0;            // 1..11; only the fast tick touches it
  uint8_t keyer_vector = 0xFD;               // chosen by FindFreeVector
  pc::InterruptHandler saved_08 = nullptr;   // previous handlers, restored at the end
  pc::InterruptHandler saved_1c = nullptr;
  pc::InterruptHandler saved_keyer = nullptr;
  bool timer_installed = false;
  std::atomic<uint8_t> timer_running{0};     // 1 while installed and no fast tick in progress
  uint8_t clock_divider = 0;                 // slow ticks 1..6 between clock updates
  std::atomic<int32_t> send_lead{0};         // slow ticks since the queue became non-empty
  std::atomic<int32_t> operating_time{0};    // slow ticks counted (kept in the .PAR file)
  std::atomic<uint8_t> operating_time_counting{1};

  // --- Keying ---------------------------------------------------------------
  std::atomic<uint16_t> keying_register{0x2EC};  // CW port: serial base + 4 or parallel base + 2
  std::atomic<KeyingKind> keying_kind{KeyingKind::kNone};
  uint8_t step = 0;                          // element state, under the interrupt lock
  uint16_t step_ticks = 0;
  uint16_t dot_length = 9, dash_length = 27, element_space = 6, letter_space = 27;
  std::atomic<uint8_t> sidetone_on{1};
  std::atomic<uint16_t> sidetone_hz{500};
  uint8_t speed_wpm = 22;
  uint8_t acceleration_wpm = 0;
  uint16_t dash_factor = 600;
  double dot_space_ratio = 1.0;
  bool abbreviation = true;                  // CW abbreviation of the numbers sent

  // --- Port tables (from the BIOS data area at start) and the port in use -----
  int serial_count = 0, parallel_count = 0;
  uint16_t serial_base[4] = {0, 0, 0, 0};
  uint16_t parallel_base[4] = {0, 0, 0, 0};
  std::string port_name;                     // "COM1" .. "LPT3", or empty: no port keys
  uint16_t named_register = 0;               // the parameter file's register when no port here has it
  bool lost_port_told = false;               // " Keying port ... lost " shown for this loss

  // --- Send queue, buffers and correction (under the interrupt lock) ----------
  std::string send_queue;                    // at most 255 characters
  std::array<std::string, 10> buffers;       // F1..F10, at most 50 characters each
  std::string correction;                    // at most 4 characters
  bool collecting = false;

  // --- PTT and the CQ loop ------------------------------------------------------
  std::atomic<uint8_t> ptt_state{0};
  std::atomic<uint8_t> capslock_override{0};
  std::atomic<uint8_t> cq_loop_on{0};
  std::atomic<uint8_t> cq_loop_halted{0};
  std::atomic<int32_t> cq_loop_delay{0};
  std::atomic<int32_t> cq_pause_counter{0};
  std::atomic<uint8_t> help_shown{0};

  // --- Macros and marks (under the interrupt lock) ------------------------------
  // What %1..%5 become, published by the foreground (the tick never reads the
  // contact or the contest while the foreground may be changing them).
  std::array<std::string, 5> macro_texts;
  std::string serial_text;                   // prepared by every send key, for %3 and keyboard CW
  std::string own_call;                      // %5, as the contest parameters give it (SetMacroOwnCall)
  // Characters at the front of the queue that were inserted for a macro or a
  // "#": keyed as they stand, never taken for marks again.
  size_t literal_front = 0;
  bool accelerated = false;                  // between a "+" and its "-"
};

extern CwState cw;

// Back to the built-in defaults: the one source of them.
void ResetCwState();
// Append to the send queue, or make text the whole queue (cut at 255), with
// the ticks held off (the lock is reentrant, so a tick may call them too).
void AppendToSendQueue(const std::string& text);
void ReplaceSendQueue(const std::string& text);
bool SendQueueEmpty();
