// The timer thread's decisions, free of threads and clocks so that they can
// be tested tick by tick (and so that the harness can drive its virtual time
// by the same rules).
//
// TickTimeline is the absolute schedule: tick n of a period is due at
// base + n * reload / 1193182 s, computed from the base each time so that
// rounding never accumulates. A new reload value starts a new period at the
// deadline of the last tick that ran.
//
// TickScheduler chooses between two ways of waiting. Precise: wake for every
// tick at its deadline. Batched, once the machine has been quiet for a while:
// sleep to the next tick that something needs, then run every tick that is
// due, in order. What needs a tick: the program's own request (the tick on
// which its ticks will next show or start something, pc::WakeTimerAt); the
// next slow tick (the BIOS's own 08h handler runs every eleventh tick once a
// program chains to it) right after a foreground event, until the program has
// planned again, and on every slow tick while the keyboard flags are polled;
// and at the latest the longest sleep. A wake runs every tick due by then,
// and the next wake is planned from what they did.
//
// A tick is quiet when no port register changed value, the speaker neither
// changed nor sounded, and no foreground event came before it. After a tick
// that keyed something (a port change, a tone) the quiet run must be much
// longer: the keyer holds a line or waits out a word space for well over a
// second without touching a port, and none of that may be batched.
#pragma once

#include <cstdint>

namespace pc::terminal {

class TickTimeline {
 public:
  static constexpr int64_t kNsPerSecond = 1000000000;

  // Nanoseconds from the period's base to tick n.
  static int64_t OffsetNs(uint64_t n, uint32_t reload);
  // How many whole ticks of this reload fit in ns (at least one).
  static uint64_t TicksIn(int64_t ns, uint32_t reload);

  void Start(int64_t base_ns, uint32_t reload);
  // Starts a new period at the deadline of the last tick that ran (at once
  // if the reload is unchanged, nothing happens).
  void ChangeReload(uint32_t reload);
  // Starts again so that the next tick is due now.
  void Restart(int64_t now_ns);

  uint64_t LastRun() const { return last_run_; }   // tick index in this period
  uint32_t Reload() const { return reload_; }
  int64_t DeadlineNs(uint64_t n) const { return base_ns_ + OffsetNs(n, reload_); }
  int64_t NextDeadlineNs() const { return DeadlineNs(last_run_ + 1); }
  void MarkRun() { ++last_run_; }

 private:
  int64_t base_ns_ = 0;
  uint32_t reload_ = 65536;
  uint64_t last_run_ = 0;
};

// What one tick did, as the timer thread saw it.
struct TickActivity {
  bool keyed = false;             // a port register changed value, or the speaker changed or sounds
  bool foreground_event = false;  // the foreground acted since the previous tick
  bool bios = false;              // the BIOS's own 08h handler ran in this tick
};

class TickScheduler {
 public:
  static constexpr uint64_t kQuietTicksToBatch = 22;
  // Three seconds at the keyer's 200 Hz: longer than any space inside a
  // message at the slowest speeds.
  static constexpr uint64_t kQuietTicksAfterKeying = 600;
  static constexpr uint64_t kSlowTickEvery = 11;
  // The longest sleep when nothing asks for a tick: anything visible or
  // audible asks, so this only bounds how stale a look from outside the
  // program (a debugger, the BIOS count) can be.
  static constexpr int64_t kLongestSleepNs = 2 * TickTimeline::kNsPerSecond;

  bool Batching() const { return batching_; }
  // Precise because something keyed, and not yet quiet again: the keyer is
  // at work and every tick's timing is heard.
  bool Keying() const { return keying_; }

  // The tick to sleep to when ticks up to last_run have run: the next one
  // when precise; when batched, the earliest tick that something needs.
  uint64_t WakeTick(uint64_t last_run) const;

  // Tick n ran.
  void TickRan(uint64_t n, const TickActivity& activity);

  // The foreground acted: precise at once, and the next slow tick plans anew.
  void ForegroundEvent();

  // A new period: tick indexes start again, so the slow-tick phase is unknown.
  void NewPeriod();

  // The program needs tick n (an index of this period) at its deadline; 0:
  // nothing asked.
  void Request(uint64_t n) { request_ = n; }
  // Wake on every slow tick (a front end polls the keyboard flags then).
  void SetSlowTickWakes(bool on) { slow_tick_wakes_ = on; }
  // The longest sleep in ticks of the current reload.
  void SetLongestSleep(uint64_t ticks) { longest_sleep_ = ticks > 0 ? ticks : 1; }

 private:
  uint64_t NextSlowTick(uint64_t last_run) const;

  bool batching_ = false;
  bool keying_ = false;
  uint64_t quiet_run_ = 0;
  uint64_t quiet_needed_ = kQuietTicksToBatch;
  bool have_bios_ = false;
  uint64_t last_bios_ = 0;
  bool replan_ = true;
  uint64_t request_ = 0;
  bool slow_tick_wakes_ = false;
  uint64_t longest_sleep_ = kSlowTickEvery;
};

}  // namespace pc::terminal
