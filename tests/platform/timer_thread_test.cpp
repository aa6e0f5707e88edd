// The terminal timer: the absolute schedule, the precise/batched decisions
// tick by tick, and the real thread with the foreground catching up. Also
// built for ThreadSanitizer. The thread tests assert orders and counts, never
// how long anything took.
#include <gtest/gtest.h>

#include <time.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/backend.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"
#include "platform/terminal/tick_scheduler.h"
#include "platform/terminal/timer_thread.h"

namespace {

using pc::terminal::TickActivity;
using pc::terminal::TickScheduler;
using pc::terminal::TickTimeline;
using pc::terminal::TimerThread;

constexpr uint32_t kKeyerReload = 5957;

// --- The schedule -------------------------------------------------------------

TEST(TickTimelineTest, DeadlinesAreExactOffsetsFromTheBase) {
  // Far into a run, the offset is still the exact floor: no accumulated rounding.
  for (uint64_t n : {1ull, 11ull, 200ull, 1193182ull, 17280000ull, 1000000000ull}) {
    for (uint32_t reload : {kKeyerReload, 65536u, 1u}) {
      __extension__ typedef unsigned __int128 Wide;
      const Wide exact = static_cast<Wide>(n) * reload * 1000000000u / pc::kTimerInputHz;
      EXPECT_EQ(TickTimeline::OffsetNs(n, reload), static_cast<int64_t>(exact)) << n << " ticks of " << reload;
    }
  }
}

TEST(TickTimelineTest, NewReloadStartsAtTheLastTickRunAndRestartIsDueNow) {
  TickTimeline t;
  t.Start(1000, 65536);
  for (int i = 0; i < 3; ++i) t.MarkRun();
  const int64_t third = t.DeadlineNs(3);
  t.ChangeReload(65536);  // the same value: nothing moves
  EXPECT_EQ(t.LastRun(), 3u);
  t.ChangeReload(kKeyerReload);
  EXPECT_EQ(t.LastRun(), 0u);
  EXPECT_EQ(t.NextDeadlineNs(), third + TickTimeline::OffsetNs(1, kKeyerReload));
  t.MarkRun();
  t.Restart(5000000000);
  EXPECT_EQ(t.NextDeadlineNs(), 5000000000);
  EXPECT_EQ(t.DeadlineNs(2), 5000000000 + TickTimeline::OffsetNs(2, kKeyerReload) - TickTimeline::OffsetNs(1, kKeyerReload));
}

// --- The decisions ------------------------------------------------------------

// A model machine: the BIOS handler runs on every tick n with n % 11 == phase,
// and the table says which ticks keyed or followed a foreground event. Its
// program asks, on every slow tick, for the tick `every` ahead (0: never asks).
struct Model {
  uint64_t phase = 0;
  uint64_t every = 0;
  std::vector<uint64_t> keyed, events;
  bool In(const std::vector<uint64_t>& v, uint64_t n) const {
    for (uint64_t x : v)
      if (x == n) return true;
    return false;
  }
  TickActivity At(uint64_t n) const { return {In(keyed, n), In(events, n), n % 11 == phase}; }
};

struct Wake {
  uint64_t tick;  // slept to this tick
  bool batched;
};

constexpr uint64_t kLongestSleep = 400;  // two seconds at the keyer's rate

// Drives the scheduler as the thread does: plan with the program's request,
// sleep to the wake tick, run the ticks up to it.
std::vector<Wake> Drive(const Model& m, uint64_t ticks) {
  TickScheduler s;
  s.SetLongestSleep(kLongestSleep);
  std::vector<Wake> wakes;
  uint64_t last = 0, request = 0;
  while (last < ticks) {
    s.Request(request > last ? request : 0);
    const uint64_t wake = s.WakeTick(last);
    EXPECT_GT(wake, last);
    EXPECT_LE(wake, last + kLongestSleep);
    wakes.push_back({wake, s.Batching()});
    while (last < wake) {
      ++last;
      const TickActivity a = m.At(last);
      if (a.bios && m.every != 0) request = last + m.every;
      s.TickRan(last, a);
    }
  }
  return wakes;
}

TEST(TickSchedulerTest, QuietMachineSleepsToWhatTheProgramAsksForOrTheLongestSleep) {
  struct Case {
    uint64_t phase, every;
    uint64_t apart;  // between steady wakes
  };
  const Case cases[] = {
      {0, 0, kLongestSleep},   // a program that never asks
      {5, 0, kLongestSleep},
      {3, 198, 198},            // about a second at the keyer's rate
      {10, 11, 11},             // every slow tick
      {7, 1000, kLongestSleep}, // further off than the longest sleep
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << ", asks " << c.every << " ahead");
    Model m;
    m.phase = c.phase;
    m.every = c.every;
    const std::vector<Wake> wakes = Drive(m, 6000);
    // Precise for the first 22 ticks, one wake each.
    for (uint64_t i = 0; i < TickScheduler::kQuietTicksToBatch; ++i) {
      EXPECT_EQ(wakes[i].tick, i + 1);
      EXPECT_FALSE(wakes[i].batched);
    }
    // Then batched for good, at the steady spacing once the first slow tick planned it.
    const size_t steady = TickScheduler::kQuietTicksToBatch + 3;
    for (size_t i = steady; i < wakes.size(); ++i) {
      ASSERT_TRUE(wakes[i].batched) << "wake " << i;
      ASSERT_EQ(wakes[i].tick - wakes[i - 1].tick, c.apart) << "wake " << i;
    }
  }
}

TEST(TickSchedulerTest, DisturbancesMakeItPreciseForTheirQuietRun) {
  struct Case {
    const char* what;
    std::vector<uint64_t> keyed, events;
    uint64_t batched_from;  // first tick of batched waking
  };
  const uint64_t kEvent = TickScheduler::kQuietTicksToBatch, kKeyed = TickScheduler::kQuietTicksAfterKeying;
  const std::vector<Case> cases = {
      {"foreground event while batched", {}, {300}, 300 + kEvent + 1},
      {"events in a row", {}, {300, 301, 302, 310}, 310 + kEvent + 1},
      {"a keyed tick needs the long quiet run", {300}, {}, 300 + kKeyed + 1},
      {"an event during the keyed hold does not shorten it", {300}, {500}, 500 + kKeyed + 1},
      {"after the hold, events need the short run again", {300}, {1200}, 1200 + kEvent + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m;
    m.every = 11;  // the program asks for each slow tick, so a disturbance is seen at the next one
    m.keyed = c.keyed;
    m.events = c.events;
    const std::vector<Wake> wakes = Drive(m, 2400);
    // The wake planned before the last disturbance may still be a batch;
    // from the next one on, every tick to the end of the quiet run has a
    // wake of its own, and batching comes back right after it.
    const uint64_t last = std::max(c.keyed.empty() ? 0 : c.keyed.back(), c.events.empty() ? 0 : c.events.back());
    size_t i = 0;
    while (wakes[i].tick < last) ++i;
    ++i;
    uint64_t expected_tick = wakes[i - 1].tick + 1;
    for (; !wakes[i].batched; ++i) {
      ASSERT_EQ(wakes[i].tick, expected_tick);
      ++expected_tick;
    }
    EXPECT_EQ(wakes[i - 1].tick, c.batched_from - 1);
    EXPECT_GE(wakes[i].tick, c.batched_from);
    EXPECT_LE(wakes[i].tick, c.batched_from + 10);
  }
}

TEST(TickSchedulerTest, TheRequestGovernsAndAnEventWakesForTheNextSlowTick) {
  TickScheduler s;
  s.SetLongestSleep(kLongestSleep);
  uint64_t n = 0;
  auto run = [&s, &n](uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
      ++n;
      s.TickRan(n, {false, false, n % 11 == 0});
    }
  };
  run(100);
  ASSERT_TRUE(s.Batching());
  EXPECT_EQ(s.WakeTick(100), 100 + kLongestSleep);  // nothing asked
  s.Request(250);
  EXPECT_EQ(s.WakeTick(100), 250u);
  // The foreground acted: precise at once; a slow tick in the precise run
  // plans again, and its request governs once batching is back.
  s.ForegroundEvent();
  EXPECT_EQ(s.WakeTick(n), n + 1);
  s.Request(400);
  run(TickScheduler::kQuietTicksToBatch);
  ASSERT_TRUE(s.Batching());
  EXPECT_EQ(s.WakeTick(n), 400u);
  // Without a slow tick between the event and the batching (a new period
  // whose phase is not known yet), the next slow tick wakes whatever was asked.
  s.NewPeriod();
  n = 0;
  for (uint64_t i = 0; i < TickScheduler::kQuietTicksToBatch; ++i) s.TickRan(++n, {});
  ASSERT_TRUE(s.Batching());
  s.Request(300);
  EXPECT_EQ(s.WakeTick(n), n + TickScheduler::kSlowTickEvery);
}

TEST(TickSchedulerTest, PredictsTheNextSlowTickWithinElevenTicks) {
  struct Case {
    std::vector<uint64_t> bios;  // ticks on which the BIOS handler ran
    uint64_t last_run, wake;
  };
  const std::vector<Case> cases = {
      {{}, 40, 51},         // no slow tick seen: eleven ahead
      {{33}, 33, 44},       // right after a slow tick
      {{33}, 40, 44},       // part-way to the next
      {{33}, 44, 55},       // the predicted one did not come: keep the phase
      {{33}, 70, 77},       // several periods overdue
      {{33, 35}, 35, 46},   // the latest counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "last run " << c.last_run);
    TickScheduler s;
    s.SetLongestSleep(kLongestSleep);
    s.SetSlowTickWakes(true);  // the keyboard flags are polled before each slow tick
    for (uint64_t n = 1; n <= c.last_run; ++n) {
      bool bios = false;
      for (uint64_t b : c.bios) bios = bios || b == n;
      s.TickRan(n, {false, false, bios});
    }
    ASSERT_TRUE(s.Batching());
    EXPECT_EQ(s.WakeTick(c.last_run), c.wake);
    s.ForegroundEvent();
    EXPECT_EQ(s.WakeTick(c.last_run), c.last_run + 1);
  }
}

TEST(TickSchedulerTest, NewPeriodForgetsThePhaseButKeepsTheKeyedHold) {
  TickScheduler s;
  s.SetLongestSleep(kLongestSleep);
  s.TickRan(1, {true, false, false});
  EXPECT_TRUE(s.Keying());
  for (uint64_t n = 2; n < 100; ++n) s.TickRan(n, {false, false, n % 11 == 0});
  s.NewPeriod();
  EXPECT_FALSE(s.Batching());
  for (uint64_t n = 1; n <= TickScheduler::kQuietTicksToBatch; ++n) s.TickRan(n, {});
  EXPECT_FALSE(s.Batching());  // still inside the long hold
  EXPECT_TRUE(s.Keying());
  for (uint64_t n = 23; n <= TickScheduler::kQuietTicksAfterKeying; ++n) s.TickRan(n, {});
  EXPECT_TRUE(s.Batching());
  EXPECT_FALSE(s.Keying());
  EXPECT_EQ(s.WakeTick(600), 611u);  // no slow tick seen in this period
}

// --- The thread ----------------------------------------------------------------

// A machine with a logger-like 08h handler (the eleventh tick to the BIOS)
// under a fast timer, recording each tick's deadline.
struct Probe {
  TimerThread timer;
  uint32_t reload = 597;  // ~2 kHz, so the quiet runs pass quickly
  // Guarded by the interrupt lock (the ticks run under it).
  std::vector<int64_t> deadlines;
  int divider = 0;
  int toggle_ticks = 0;  // the handler changes a port register on this many ticks
  uint64_t request_every = 0;  // each slow tick asks for the tick this far ahead
  uint8_t port_value = 0;
  // Guarded by mutex: the timer thread tells when it batches.
  std::mutex mutex;
  std::condition_variable cv;
  bool batched = false;
  uint64_t batched_at_tick = 0;

  static Probe* current;

  // Set under the interrupt lock: the next tick stops the timer, as a tick
  // ending the program does; it notes the tick count and tells the mutex.
  bool stop_in_tick = false;
  uint64_t stopped_after = 0;
  bool stopped = false;

  static void FastHandler() {
    Probe& p = *current;
    if (p.stop_in_tick) {
      p.stop_in_tick = false;
      p.stopped_after = p.timer.TicksRun() + 1;
      p.timer.Stop();
      std::lock_guard<std::mutex> lock(p.mutex);
      p.stopped = true;
      p.cv.notify_all();
    }
    if (p.toggle_ticks > 0) {
      --p.toggle_ticks;
      p.port_value = static_cast<uint8_t>(p.port_value ^ 1);
      pc::PortOut(0x3FC, p.port_value);
    }
    if (++p.divider >= 11) {
      p.divider = 0;
      if (p.request_every != 0) pc::WakeTimerAt(pc::FastTickCount() + p.request_every);
      pc::detail::BiosTimerHandler();
    } else {
      pc::PortOut(0x20, 0x20);
    }
  }
  static void Tick(void* self, int64_t deadline_ns) {
    static_cast<Probe*>(self)->deadlines.push_back(deadline_ns);
    pc::detail::RunTimerInterrupt();
  }
  static void AfterTicks(void* self) {
    auto& p = *static_cast<Probe*>(self);
    if (!p.timer.Batching()) return;
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!p.batched) p.batched_at_tick = p.timer.TicksRun();
    p.batched = true;
    p.cv.notify_all();
  }

  void Start() {
    pc::detail::ResetMachine({}, {});
    current = this;
    deadlines.reserve(1 << 20);
    pc::SetVector(0x08, FastHandler);
    TimerThread::Client client;
    client.tick = Tick;
    client.context = this;
    client.after_ticks = AfterTicks;
    client.after_context = this;
    timer.Start(reload, client);
  }
  // Blocks until the thread batches; the bound only keeps a broken build from hanging.
  bool WaitForBatching() {
    std::unique_lock<std::mutex> lock(mutex);
    batched = false;
    return cv.wait_for(lock, std::chrono::seconds(60), [this] { return batched; });
  }
  ~Probe() {
    timer.Stop();
    pc::detail::ResetMachine({}, {});
  }
};
Probe* Probe::current = nullptr;

void ExpectExactSchedule(Probe& p) {
  pc::InterruptsOff off;
  ASSERT_FALSE(p.deadlines.empty());
  for (size_t i = 1; i < p.deadlines.size(); ++i) {
    ASSERT_EQ(p.deadlines[i] - p.deadlines[0],
              TickTimeline::OffsetNs(i + 1, p.reload) - TickTimeline::OffsetNs(1, p.reload))
        << "tick " << i;
  }
}

TEST(TimerThreadTest, ForegroundEventsRunTheDueTicksFirst) {
  struct Case {
    const char* what;
    void (*act)();
  };
  const Case cases[] = {
      {"interrupts off", [] { pc::InterruptsOff off; }},
      {"port write", [] { pc::PortOut(0x3FC, 0); }},
      {"key", [] { pc::PushKey('A'); }},
      {"speaker", [] { pc::detail::NoteSpeaker(0); }},
  };
  Probe p;
  p.Start();
  for (const Case& c : cases) {
    ASSERT_TRUE(p.WaitForBatching()) << c.what;
    const uint64_t catch_ups = p.timer.CatchUps();
    const int64_t before = TimerThread::MonotonicNs();
    c.act();
    EXPECT_EQ(p.timer.CatchUps(), catch_ups + 1) << c.what;
    // Nothing that was due when the foreground acted is left for later. (That
    // the event makes the thread precise is the scheduler's, tested above; a
    // second look here could race with a new quiet run on a loaded machine.)
    pc::InterruptsOff off;
    EXPECT_GT(p.timer.NextDeadlineNsLocked(), before) << c.what;
  }
  p.timer.Stop();
  ExpectExactSchedule(p);
}

TEST(TimerThreadTest, KeyingTicksKeepItPreciseForTheLongQuietRun) {
  Probe p;
  {
    pc::InterruptsOff off;
    p.toggle_ticks = 50;
  }
  p.Start();
  ASSERT_TRUE(p.WaitForBatching());
  std::lock_guard<std::mutex> lock(p.mutex);
  EXPECT_GE(p.batched_at_tick, 50 + TickScheduler::kQuietTicksAfterKeying);
  EXPECT_EQ(p.timer.CatchUps(), 0u);
}

TEST(TimerThreadTest, StopEndsABatchedSleepAndRemovesTheHook) {
  Probe p;
  p.Start();
  ASSERT_TRUE(p.WaitForBatching());
  p.timer.Stop();
  EXPECT_FALSE(p.timer.Batching());
  const uint64_t ran = p.timer.TicksRun();
  { pc::InterruptsOff off; }  // no hook left to run ticks
  EXPECT_EQ(p.timer.TicksRun(), ran);
  ExpectExactSchedule(p);
}

TEST(TimerThreadTest, StopInsideInterruptsOffLetsTheThreadEnd) {
  // A run-time error in a locked section stops the timer with the lock held;
  // the thread needs the lock to see that it must end.
  Probe p;
  p.Start();
  ASSERT_TRUE(p.WaitForBatching());
  pc::InterruptsOff outer;
  pc::InterruptsOff nested;
  p.timer.Stop();
  EXPECT_FALSE(p.timer.Running());
  EXPECT_FALSE(p.timer.Batching());
}

TEST(TimerThreadTest, ATickThatStopsTheTimerIsTheLastOne) {
  // The stopping tick runs on the timer thread or in the foreground's
  // catch-up, whichever comes first; neither may hang or run another tick.
  Probe p;
  p.Start();
  ASSERT_TRUE(p.WaitForBatching());
  {
    pc::InterruptsOff off;
    p.stop_in_tick = true;
  }
  {
    std::unique_lock<std::mutex> lock(p.mutex);
    ASSERT_TRUE(p.cv.wait_for(lock, std::chrono::seconds(60), [&p] { return p.stopped; }));
  }
  { pc::InterruptsOff off; }  // a catch-up now would run ticks past the stop
  p.timer.Stop();
  EXPECT_FALSE(p.timer.Running());
  EXPECT_EQ(p.timer.TicksRun(), p.stopped_after);
}

TEST(TimerThreadTest, AParkedForegroundServesTheWakesWhileTheThreadSleeps) {
  Probe p;
  p.request_every = 22;  // about 11 ms at this rate, so the wakes come quickly
  p.Start();
  ASSERT_TRUE(p.WaitForBatching());
  const int64_t first = p.timer.ParkForeground();
  ASSERT_GT(first, 0);
  const uint64_t thread_wakes = p.timer.Wakeups();
  int64_t due = first;
  for (int served = 0; served < 20; ++served) {
    // The foreground's wait for input, timed out at the wake it was given.
    const timespec until{static_cast<time_t>(due / 1000000000), static_cast<long>(due % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    due = p.timer.ServeIdleWake();
    ASSERT_GT(due, 0) << "wake " << served;
  }
  // At most the wake the thread had planned before the foreground parked.
  EXPECT_LE(p.timer.Wakeups(), thread_wakes + 1);
  EXPECT_EQ(p.timer.ServedWakes(), 20u);
  {
    pc::InterruptsOff off;
    EXPECT_GT(p.timer.NextDeadlineNsLocked(), first);
  }
  // Unparked, the thread runs the ticks again by itself.
  p.timer.UnparkForeground();
  ASSERT_TRUE(p.WaitForBatching());
  p.timer.Stop();
  ExpectExactSchedule(p);
}

}  // namespace
