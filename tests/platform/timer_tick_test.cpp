// Interval timer, BIOS time of day and the vector table, in virtual time.
// Also built for ThreadSanitizer: ticks run on the program thread while the
// test reads what they wrote.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/backend.h"
#include "platform/harness.h"
#include "platform/machine_internal.h"

namespace {

using pc::harness::Harness;

void SetReload(uint8_t low, uint8_t high) {
  pc::PortOut(0x40, low);
  pc::PortOut(0x40, high);
}

TEST(TimerTickTest, ReloadFlipFlopTakesLowThenHigh) {
  Harness h;
  EXPECT_EQ(pc::TimerReload(), 65536u);
  pc::PortOut(0x40, 0x45);
  EXPECT_EQ(pc::TimerReload(), 65536u);  // half a value changes nothing
  pc::PortOut(0x40, 0x17);
  EXPECT_EQ(pc::TimerReload(), 5957u);
  SetReload(0xFF, 0xFF);
  EXPECT_EQ(pc::TimerReload(), 65535u);
  SetReload(0, 0);
  EXPECT_EQ(pc::TimerReload(), 65536u);  // 0 counts 65536
  // A control word restarts the pair at the low byte.
  pc::PortOut(0x40, 0x99);
  pc::PortOut(0x43, 0x36);
  SetReload(0x45, 0x17);
  EXPECT_EQ(pc::TimerReload(), 5957u);
}

TEST(TimerTickTest, OneVirtualSecondAtTheFastRate) {
  Harness h;
  SetReload(0x45, 0x17);
  h.AdvanceTicks(1);  // the count that was running ends at 65536
  // From any phase a second holds 200 or 201 ticks of 5957 cycles.
  uint64_t total = 0;
  for (int phase_ms : {0, 1, 2, 3, 4}) {
    h.AdvanceMs(phase_ms);
    const uint64_t before = h.FastTicks();
    h.AdvanceMs(1000);
    const uint64_t ticks = h.FastTicks() - before;
    EXPECT_TRUE(ticks == 200 || ticks == 201) << "phase " << phase_ms << ": " << ticks;
    total += ticks;
  }
  const uint64_t before = h.FastTicks();
  h.AdvanceMs(100000);
  EXPECT_EQ(h.FastTicks() - before, 100u * pc::kTimerInputHz / 5957 + 1);  // 20030.4 ticks
}

TEST(TimerTickTest, BiosCountsTheTimeOfDayAtTheBiosRate) {
  Harness h;
  static std::atomic<int> user_ticks{0};
  user_ticks = 0;
  pc::SetVector(0x1C, [] { user_ticks.fetch_add(1, std::memory_order_relaxed); });
  const uint32_t start = pc::BdaPeekDword(pc::kBdaTimerCount);
  const uint64_t eoi = pc::detail::EoiCount();
  h.AdvanceMs(3600 * 1000);
  // 1193182 * 3600 / 65536 = 65543.0 slow ticks an hour.
  EXPECT_EQ(pc::BdaPeekDword(pc::kBdaTimerCount) - start, 65543u);
  EXPECT_EQ(h.FastTicks(), 65543u);
  EXPECT_EQ(user_ticks.load(), 65543);
  EXPECT_EQ(pc::detail::EoiCount() - eoi, 65543u);
}

TEST(TimerTickTest, TimeOfDayWrapsAtMidnight) {
  Harness h;
  const uint32_t last = 0x1800AF;
  for (int i = 0; i < 4; ++i) pc::BdaPoke(pc::kBdaTimerCount + i, static_cast<uint8_t>(last >> (8 * i)));
  h.AdvanceTicks(1);
  EXPECT_EQ(pc::BdaPeekDword(pc::kBdaTimerCount), 0u);
  EXPECT_EQ(pc::BdaPeek(0x70), 1);
  h.AdvanceTicks(1);
  EXPECT_EQ(pc::BdaPeekDword(pc::kBdaTimerCount), 1u);
}

void Marker() {}

TEST(TimerTickTest, VectorTableLooksLikeAPc) {
  Harness h;
  for (int n = 0; n < 256; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(pc::GetVector(static_cast<uint8_t>(n)) != nullptr, n < 0x5A);
  }
  EXPECT_EQ(pc::GetVector(0x08), &pc::detail::BiosTimerHandler);
  pc::SetVector(0xFD, Marker);
  EXPECT_EQ(pc::GetVector(0xFD), &Marker);
  pc::CallInterrupt(0xFE);  // a free vector: nothing happens
  // A new harness restores the table.
  Harness again;
  EXPECT_EQ(pc::GetVector(0xFD), nullptr);
}

TEST(TimerTickTest, CrtStatusLetsRetraceWaitsEnd) {
  Harness h;
  int reads = 0;
  while ((pc::PortIn(0x3DA) & 1) != 0) ++reads;   // wait while in retrace
  while ((pc::PortIn(0x3DA) & 1) == 0) ++reads;   // then until it starts
  EXPECT_LT(reads, 4);
  EXPECT_EQ(pc::PortIn(0x3DA) & 8, 0);  // vertical retrace bit alternates too
  EXPECT_EQ(pc::PortIn(0x3DA) & 8, 8);
}

// A program that hooks the timer and shares data with its tick the way the
// keyer does: the tick drains a queue the foreground fills under the lock.
struct Shared {
  std::atomic<int> ticks{0};
  int queue = 0;  // guarded by InterruptsOff
  int drained = 0;
};
Shared shared;
pc::InterruptHandler saved_08 = nullptr;

void FastTick() {
  shared.ticks.fetch_add(1, std::memory_order_relaxed);
  if (shared.queue > 0) {
    --shared.queue;
    ++shared.drained;
  }
  pc::VideoPoke(0, static_cast<uint8_t>('0' + shared.ticks.load(std::memory_order_relaxed) % 10));
  saved_08();
}

TEST(TimerTickTest, TicksRunOnTheProgramThreadInsideItsWaits) {
  Harness h;
  shared.ticks = 0;
  shared.queue = 0;
  shared.drained = 0;
  h.Start(
      [](int, char**) -> int {
        saved_08 = pc::GetVector(0x08);
        pc::SetVector(0x08, FastTick);
        SetReload(0x45, 0x17);
        for (;;) {
          const uint8_t ch = pc::ReadChar();
          if (ch == 27) break;
          pc::InterruptsOff off;
          shared.queue += 10;
        }
        pc::SetVector(0x08, saved_08);
        SetReload(0xFF, 0xFF);
        return 0;
      },
      {"t"});
  h.Key('a');
  h.AdvanceTicks(4);
  EXPECT_EQ(shared.drained, 4);
  h.AdvanceMs(1000);
  EXPECT_EQ(shared.drained, 10);
  EXPECT_EQ(shared.ticks.load(), static_cast<int>(h.FastTicks()));
  EXPECT_EQ(h.Char(1, 1), '0' + h.FastTicks() % 10);
  h.Key(27);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(pc::TimerReload(), 65535u);
  EXPECT_EQ(pc::GetVector(0x08), &pc::detail::BiosTimerHandler);
}

}  // namespace
