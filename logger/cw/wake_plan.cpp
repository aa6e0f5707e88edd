// While nothing is sent, the slow ticks change nothing anyone sees or hears
// until the clock shows another second, the TX/RX letter would turn, or the
// CQ loop queues its next call; the timer may sleep until the first of them.
// The foreground's own events catch the ticks up, so everything else (the
// operating time, the counters) is current whenever the program reads it.
//
// Now() inside a tick is the time the tick was due, known here to the
// hundredth: a clock rewrite that may fall in the next second by that
// uncertainty is asked for, at worst one wake too early.
#include "logger/cw/wake_plan.h"

#include <cstdint>

#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "platform/pc.h"

namespace {

constexpr uint64_t kFastTicksPerSlowTick = 11;
constexpr int kClockEvery = 6;              // slow ticks between clock rewrites
constexpr int kClockOffset = 0x8C;          // row 1, column 71: the clock's first character byte
constexpr int kIndicatorOffset = 0xAA6;     // row 18, column 4: T or R
constexpr int64_t kMicrosPerDay = 86400LL * 1000000;
constexpr int kClockLooks = 8;              // rewrites looked at: more than two seconds

// Whether the clock's cells already read HH:MM:SS of this moment. By hand,
// not through a formatter: it runs for several moments on every slow tick.
bool ClockShows(int64_t micros_of_day) {
  const int seconds = static_cast<int>((micros_of_day % kMicrosPerDay) / 1000000);
  const int parts[3] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
  for (int p = 0; p < 3; ++p) {
    const int at = kClockOffset + 6 * p;  // two digits and a colon, two bytes a cell
    if (pc::VideoPeek(at) != '0' + parts[p] / 10 || pc::VideoPeek(at + 2) != '0' + parts[p] % 10) return false;
    if (p < 2 && pc::VideoPeek(at + 4) != ':') return false;
  }
  return true;
}

// Slow ticks from this one to the next clock rewrite that changes a cell.
int64_t SlowTicksToClockChange() {
  const int first = kClockEvery - cw.clock_divider;  // the divider is 0..5 after the slow tick
  if (cw.help_shown.load(std::memory_order_relaxed) == 0) {
    const uint8_t letter = cw.ptt_state.load(std::memory_order_relaxed) == 1 ? 'T' : 'R';
    if (pc::VideoPeek(kIndicatorOffset) != letter) return first;
  }
  const pc::DateTime now = pc::Now();
  const int64_t micros = ((now.hour * 60LL + now.minute) * 60 + now.second) * 1000000 + now.hundredths * 10000LL;
  // The latest the tick can be within its hundredth.
  const int64_t latest = micros + 10000 - 1;
  const int64_t slow_tick_micros =
      static_cast<int64_t>(kFastTicksPerSlowTick * pc::TimerReload()) * 1000000 / pc::kTimerInputHz;
  for (int look = 0; look < kClockLooks; ++look) {
    const int ahead = first + look * kClockEvery;
    if (!ClockShows(latest + ahead * slow_tick_micros)) return ahead;
  }
  return first + (kClockLooks - 1) * kClockEvery;
}

}  // namespace

void PlanTimerWake() {
  constexpr auto r = std::memory_order_relaxed;
  pc::WatchCapsLock(core.current_mode.load(r) == kModeSsb && cw.capslock_override.load(r) == 0);
  const uint64_t now = pc::FastTickCount();
  // Sending: the next keyer tick raises PTT or keys (a CQ call just queued);
  // after that the port changes keep the timer precise by themselves.
  if (!cw.send_queue.empty()) {
    pc::WakeTimerAt(now + 1);
    return;
  }
  int64_t ahead = SlowTicksToClockChange();
  if (cw.cq_loop_on.load(r) != 0 && cw.cq_loop_halted.load(r) == 0) {
    // The counter grows by one a slow tick; the call is queued once it is past the delay.
    const int64_t left = static_cast<int64_t>(cw.cq_loop_delay.load(r)) - cw.cq_pause_counter.load(r) + 1;
    if (left < ahead) ahead = left < 1 ? 1 : left;
  }
  pc::WakeTimerAt(now + static_cast<uint64_t>(ahead) * kFastTicksPerSlowTick);
}
