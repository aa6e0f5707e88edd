// The timer thread's decisions, free of threads and clocks so that they can
// be tested tick by tick.
//
// TickTimeline is the absolute schedule: tick n of a period is due at
// base + n * reload / 1193182 s, computed from the base each time so that
// rounding never accumulates. A new reload value starts a new period at the
// deadline of the last tick that ran.
//
// TickScheduler chooses between two ways of waiting. Precise: wake for every
// tick at its deadline. Batched, once the machine has been quiet for a while:
// sleep to the predicted slow tick (the BIOS's own 08h handler runs every
// eleventh tick once a program chains to it), then run every tick that is due,
// in order. A batch ends right after a tick in which the BIOS handler ran, so
// whatever the slow tick starts runs on the precise schedule afterwards.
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

  bool Batching() const { return batching_; }

  // The tick to sleep to when ticks up to last_run have run: the next one
  // when precise; when batched, the predicted slow tick, at most
  // kSlowTickEvery ahead.
  uint64_t WakeTick(uint64_t last_run) const;

  // Tick n ran. Returns true when the run of ticks must stop there and the
  // thread plan again (the BIOS handler ran).
  bool TickRan(uint64_t n, const TickActivity& activity);

  // The foreground acted: precise at once.
  void ForegroundEvent();

  // A new period: tick indexes start again, so the slow-tick phase is unknown.
  void NewPeriod();

 private:
  bool batching_ = false;
  uint64_t quiet_run_ = 0;
  uint64_t quiet_needed_ = kQuietTicksToBatch;
  bool have_bios_ = false;
  uint64_t last_bios_ = 0;
};

}  // namespace pc::terminal
