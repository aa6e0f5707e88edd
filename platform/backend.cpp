// The current backend and the machine's power-on state.
//
// The machine core reaches the outside world only through the installed
// backend. Until a front end installs one, an inert backend stands in: no
// devices, no sound, the system clock, and a wait for a key with nothing
// queued is a fault (nothing could ever arrive), so a unit test of the
// console that forgets a key fails instead of hanging.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/backend.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"

namespace pc {
namespace detail {
namespace {

class InertBackend final : public Backend {
 public:
  void WaitForKey() override {
    if (!TerminationRequested()) throw std::logic_error("ReadChar with no key queued and no front end");
  }
  void PollKeys() override {}
  void Delay(uint32_t) override {}
  int64_t UtcMicros() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  void TimerReloadChanged(uint32_t) override {}
  void Speaker(uint16_t) override {}
  PortDevice* Device(char, int) override { return nullptr; }
  [[noreturn]] void Exit(int code) override {
    std::fflush(nullptr);
    std::exit(code);
  }
  void ReportError(const std::string& report) override { std::fprintf(stderr, "%s\n", report.c_str()); }
};

InertBackend inert_backend;
std::atomic<Backend*> current_backend{&inert_backend};

void PokeWord(int offset, uint16_t value) {
  BdaPoke(offset, static_cast<uint8_t>(value & 0xFF));
  BdaPoke(offset + 1, static_cast<uint8_t>(value >> 8));
}

}  // namespace

Backend& CurrentBackend() { return *current_backend.load(std::memory_order_relaxed); }

void InstallBackend(Backend* backend) {
  current_backend.store(backend != nullptr ? backend : &inert_backend, std::memory_order_relaxed);
}

void ResetMachine(const std::vector<uint16_t>& serial_bases, const std::vector<uint16_t>& parallel_bases) {
  ResetVideo();  // also clears the BIOS data area
  ResetConsole();
  ResetKeyboard();
  ResetInterrupts();
  ResetClock();

  // The BIOS lists present ports contiguously: 4 serial words, 3 parallel.
  int serial_count = 0;
  for (uint16_t base : serial_bases) {
    if (base == 0 || serial_count == 4) continue;
    PokeWord(kBdaSerialBases + 2 * serial_count++, base);
  }
  int parallel_count = 0;
  for (uint16_t base : parallel_bases) {
    if (base == 0 || parallel_count == 3) continue;
    PokeWord(kBdaParallelBases + 2 * parallel_count++, base);
  }
  BdaPoke(kBdaEquipment + 1, static_cast<uint8_t>((serial_count << 1) | (parallel_count << 6)));
  BdaPoke(kBdaVideoMode, 3);
  PokeWord(kBdaColumns, kScreenColumns);
  BdaPoke(kBdaKeyboardFlags, 0);

  // The BIOS starts its time-of-day count from the real-time clock:
  // 1193182 / 65536 slow ticks a second since midnight.
  const DateTime now = Now();
  const uint64_t micros = ((uint64_t(now.hour) * 60 + now.minute) * 60 + now.second) * 1000000ull +
                          uint64_t(now.hundredths) * 10000ull;
  const uint32_t count = static_cast<uint32_t>(micros * kTimerInputHz / (65536ull * 1000000ull));
  for (int i = 0; i < 4; ++i) BdaPoke(kBdaTimerCount + i, static_cast<uint8_t>(count >> (8 * i)));
}

}  // namespace detail

void SpeakerTone(uint16_t frequency_hz) { detail::CurrentBackend().Speaker(frequency_hz); }
void SpeakerOff() { detail::CurrentBackend().Speaker(0); }

}  // namespace pc
