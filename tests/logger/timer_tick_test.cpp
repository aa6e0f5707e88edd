// The fast timer in virtual time: how the ticks are split, the BIOS time of
// day, the clock in the corner, the vectors and the rate given back.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "logger/cw/timer.h"
#include "platform/harness.h"
#include "tui/input.h"

namespace {

std::atomic<int> keyer_calls{0};
std::atomic<int> slow_calls{0};

void CountingKeyer() {
  keyer_calls.fetch_add(1, std::memory_order_relaxed);
  KeyerTickHandler();
}
void CountingSlow() {
  slow_calls.fetch_add(1, std::memory_order_relaxed);
  SlowTickHandler();
}
void Elsewhere() {}

// What the program saw, recorded on its own thread.
struct Seen {
  uint8_t keyer_vector = 0;
  pc::InterruptHandler before_08 = nullptr, before_1c = nullptr, before_keyer = nullptr;
  pc::InterruptHandler installed_keyer = nullptr;
  pc::InterruptHandler after_08 = nullptr, after_1c = nullptr, after_keyer = nullptr;
  uint32_t reload_installed = 0, reload_removed = 0;
  uint32_t time_of_day_start = 0;
  std::atomic<uint32_t> time_of_day{0};
  std::atomic<int> fast_ticks_at_install{0};
};

class TimerTest : public ::testing::Test {
 protected:
  TimerTest() {
    ResetCoreState();
    ResetCwState();
    keyer_calls = 0;
    slow_calls = 0;
  }

  // Installs the timer (after `prepare`, with counting wrappers around the
  // keyer and slow ticks when asked), then serves keys until "q" removes it.
  void StartTimer(bool count, void (*prepare)() = nullptr) {
    h.Start(
        [this, count, prepare](int, char**) {
          if (prepare != nullptr) prepare();
          cw.keyer_vector = FindFreeVector();
          seen.keyer_vector = cw.keyer_vector;
          seen.before_08 = pc::GetVector(0x08);
          seen.before_1c = pc::GetVector(0x1C);
          seen.before_keyer = pc::GetVector(cw.keyer_vector);
          InstallTimer();
          seen.reload_installed = pc::TimerReload();
          seen.installed_keyer = pc::GetVector(cw.keyer_vector);
          seen.time_of_day_start = pc::BdaPeekDword(pc::kBdaTimerCount);
          if (count) {
            pc::SetVector(cw.keyer_vector, CountingKeyer);
            pc::SetVector(0x1C, CountingSlow);
          }
          for (;;) {
            uint16_t key = ReadKey();
            seen.time_of_day = pc::BdaPeekDword(pc::kBdaTimerCount) - seen.time_of_day_start;
            if (key == 'q') break;
          }
          RemoveTimer();
          seen.after_08 = pc::GetVector(0x08);
          seen.after_1c = pc::GetVector(0x1C);
          seen.after_keyer = pc::GetVector(cw.keyer_vector);
          seen.reload_removed = pc::TimerReload();
          return 0;
        },
        {"timer"});
  }

  void Quit() {
    h.Key('q');
    ASSERT_FALSE(h.Running());
    ASSERT_EQ(h.ExitCode(), 0);
  }

  // The time of day as the program reads it, refreshed by any key.
  uint32_t TimeOfDay() {
    h.Key('t');
    return seen.time_of_day;
  }

  Seen seen;
  pc::harness::Harness h;
};

TEST_F(TimerTest, TenOfElevenFastTicksKeyTheEleventhIsTheSlowTick) {
  StartTimer(true);
  EXPECT_EQ(seen.reload_installed, 5957u);

  struct Step {
    uint64_t advance;
    int keyer_total, slow_total;
  } steps[] = {
      {10, 10, 0},      // the keyer runs on divider values 1..10
      {1, 10, 1},       // the eleventh is passed on
      {11, 20, 2},
      {2178, 2000, 200},
  };
  for (const Step& s : steps) {
    h.AdvanceTicks(s.advance);
    EXPECT_EQ(keyer_calls.load(), s.keyer_total) << "after " << s.advance;
    EXPECT_EQ(slow_calls.load(), s.slow_total) << "after " << s.advance;
  }
  // Every slow tick advances the BIOS time of day and the operating time once.
  EXPECT_EQ(TimeOfDay(), 200u);
  EXPECT_EQ(cw.operating_time.load(), 200);
  Quit();
}

TEST_F(TimerTest, OneSecondOfVirtualTimeIsAboutTwoHundredFastTicks) {
  StartTimer(true);
  h.AdvanceMs(100);  // the new reload takes over once the running count ends
  const uint64_t start = h.FastTicks();
  const int keyer_start = keyer_calls, slow_start = slow_calls;
  h.AdvanceMs(10000);
  EXPECT_NEAR(static_cast<double>(h.FastTicks() - start), 2003.0, 1.0);
  EXPECT_NEAR(keyer_calls - keyer_start, 1821, 2);
  EXPECT_NEAR(slow_calls - slow_start, 182, 1);
  Quit();
}

TEST_F(TimerTest, OperatingTimeStandsStillWhileCountingIsOff) {
  StartTimer(false);
  h.AdvanceTicks(110);
  EXPECT_EQ(cw.operating_time.load(), 10);
  cw.operating_time_counting = 0;
  h.AdvanceTicks(110);
  EXPECT_EQ(cw.operating_time.load(), 10);
  EXPECT_EQ(TimeOfDay(), 20u);  // the time of day runs on
  Quit();
}

TEST_F(TimerTest, ClockIsWrittenEverySixthSlowTickWithoutTouchingAttributesOrCursor) {
  StartTimer(false, [] {
    for (int column = 71; column <= 78; ++column) pc::PutCell(column, 1, ' ', 0x3F);
    pc::Window(1, 1, 80, 25);
    pc::GotoXY(12, 7);
  });
  const int cursor_column = h.CursorColumn(), cursor_row = h.CursorRow();
  h.AdvanceTicks(5 * 11);
  EXPECT_EQ(h.Text(71, 1, 8), "        ");
  h.AdvanceTicks(11);
  EXPECT_EQ(h.Text(71, 1, 8), "14:05:00");
  for (int column = 71; column <= 78; ++column) EXPECT_EQ(h.Attr(column, 1), 0x3F) << column;
  EXPECT_EQ(h.Char(70, 1), ' ');
  EXPECT_EQ(h.Char(79, 1), ' ');
  EXPECT_EQ(h.CursorColumn(), cursor_column);
  EXPECT_EQ(h.CursorRow(), cursor_row);

  // A new second shows within a third of a second of its start.
  h.AdvanceMs(1330 - h.VirtualMs());
  EXPECT_EQ(h.Text(71, 1, 8), "14:05:01");
  Quit();
}

TEST_F(TimerTest, RemoveTimerGivesBackVectorsAndRate) {
  StartTimer(false);
  EXPECT_EQ(seen.keyer_vector, 0xFF);  // all free: the first from the top
  EXPECT_EQ(seen.installed_keyer, &KeyerTickHandler);
  EXPECT_NE(seen.before_08, nullptr);  // the machine's own time-of-day handler
  h.AdvanceTicks(50);
  Quit();
  EXPECT_EQ(seen.after_08, seen.before_08);
  EXPECT_EQ(seen.after_1c, seen.before_1c);
  EXPECT_EQ(seen.after_keyer, seen.before_keyer);
  EXPECT_EQ(seen.reload_removed, 65535u);
}

TEST(TimerVectors, KeyerVectorIsTheHighestFreeOneOrFdWhenNoneIs) {
  struct Case {
    int taken_from, taken_to;  // vectors given a handler before the search
    uint8_t expected;
  } cases[] = {
      {0x100, 0x100, 0xFF},  // none taken
      {0xFF, 0xFF, 0xFE},
      {0x5B, 0xFF, 0x5A},
      {0x5A, 0xFF, 0xFD},
  };
  for (const Case& c : cases) {
    ResetCoreState();
    ResetCwState();
    pc::harness::Harness run;
    uint8_t found = 0;
    pc::InterruptHandler kept = nullptr;
    run.Start(
        [&](int, char**) {
          for (int n = c.taken_from; n <= c.taken_to && n <= 0xFF; ++n) pc::SetVector(static_cast<uint8_t>(n), Elsewhere);
          cw.keyer_vector = found = FindFreeVector();
          InstallTimer();
          RemoveTimer();
          kept = pc::GetVector(found);
          return 0;
        },
        {"timer"});
    EXPECT_EQ(found, c.expected) << std::hex << c.taken_from;
    // FDh in use by someone else gets its handler back at the end.
    EXPECT_EQ(kept, c.expected == 0xFD ? &Elsewhere : nullptr) << std::hex << c.taken_from;
  }
}

TEST(TimerCqLoop, QueuesTheCallOnceThePauseExceedsTheDelay) {
  struct Case {
    uint8_t on, halted;
    int32_t delay, pause;
    bool queued;
  } cases[] = {
      {1, 0, 60, 55, true},    // 55 + 6 slow ticks > 60
      {1, 0, 60, 54, false},   // 60 is not more than 60
      {1, 1, 60, 100, false},  // halted: waits for F1
      {0, 0, 60, 100, false},  // off: a stale counter starts nothing
  };
  for (const Case& c : cases) {
    ResetCoreState();
    ResetCwState();
    pc::harness::Harness run;
    cw.buffers[0] = "CQ TEST";
    cw.cq_loop_on = c.on;
    cw.cq_loop_halted = c.halted;
    cw.cq_loop_delay = c.delay;
    cw.cq_pause_counter = c.pause;
    std::string queue;
    run.Start(
        [&](int, char**) {
          cw.step = 3;
          InstallTimer();
          ReadKey();
          queue = cw.send_queue;
          RemoveTimer();
          return 0;
        },
        {"timer"});
    run.AdvanceTicks(6 * 11);
    run.Key('q');
    EXPECT_EQ(queue, c.queued ? std::string("CQ TEST\xFF") : std::string()) << c.pause;
  }
}

}  // namespace
