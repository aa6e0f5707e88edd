/*
 * Keeps the tick schedule and decides how far ahead the timer thread may sleep. TickTimeline turns
 * tick numbers into absolute deadlines; TickScheduler picks the tick to wake for from what TickRan
 * was told of earlier ones. Both count from the start of the period, so when the timeline begins
 * again at zero the scheduler needs NewPeriod too.
 */
#include "platform/terminal/tick_scheduler.h"

#include <algorithm>

#include "platform/pc.h"

namespace pc::terminal {

int64_t TickTimeline::OffsetNs(uint64_t n, uint32_t reload) {
  // Whole seconds and the remainder apart, so nothing overflows in any run.
  const uint64_t counts = n * reload;
  // Multiplying all the counts by 10^9 at once would pass 64 bits after about 4.3 hours.
  const uint64_t seconds = counts / kTimerInputHz, rest = counts % kTimerInputHz;
  return static_cast<int64_t>(seconds * kNsPerSecond + rest * kNsPerSecond / kTimerInputHz);
}

uint64_t TickTimeline::TicksIn(int64_t ns, uint32_t reload) {
  if (ns <= 0 || reload == 0) return 1;
  const uint64_t counts = static_cast<uint64_t>(ns / kNsPerSecond) * kTimerInputHz +
                          static_cast<uint64_t>(ns % kNsPerSecond) * kTimerInputHz / kNsPerSecond;
  return std::max<uint64_t>(1, counts / reload);
}

void TickTimeline::Start(int64_t base_ns, uint32_t reload) {
  base_ns_ = base_ns;
  reload_ = reload;
  last_run_ = 0;
}

void TickTimeline::ChangeReload(uint32_t reload) {
  if (reload == reload_) return;
  // Must come first: the deadline is worked out from the old reload and the old tick index.
  base_ns_ = DeadlineNs(last_run_);
  last_run_ = 0;
  reload_ = reload;
}

void TickTimeline::Restart(int64_t now_ns) {
  base_ns_ = now_ns - OffsetNs(1, reload_);
  last_run_ = 0;
}

uint64_t TickScheduler::NextSlowTick(uint64_t last_run) const {
  const uint64_t cap = last_run + kSlowTickEvery;
  if (!have_bios_) return cap;
  // The slow ticks keep their phase; an overdue one is expected a whole
  // number of periods later.
  uint64_t next = last_bios_ + kSlowTickEvery;
  // With the last slow tick at 5 and last_run 30, next goes from 16 to 38, still in the phase 5,
  // 16, 27, 38.
  if (next <= last_run) next += ((last_run - next) / kSlowTickEvery + 1) * kSlowTickEvery;
  return std::min(next, cap);
}

uint64_t TickScheduler::WakeTick(uint64_t last_run) const {
  if (!batching_) return last_run + 1;
  uint64_t wake = last_run + longest_sleep_;
  // A request already reached is ignored, as is 0, which stands for none.
  if (request_ > last_run) wake = std::min(wake, request_);
  if (replan_ || slow_tick_wakes_) wake = std::min(wake, NextSlowTick(last_run));
  return wake;
}

void TickScheduler::TickRan(uint64_t n, const TickActivity& activity) {
  if (activity.bios) {
    have_bios_ = true;
    last_bios_ = n;
    replan_ = false;
  }
  if (activity.keyed) {
    batching_ = false;
    keying_ = true;
    quiet_run_ = 0;
    quiet_needed_ = kQuietTicksAfterKeying;
  } else if (activity.foreground_event) {
    batching_ = false;
    // quiet_needed_ is left alone, so an event soon after keying restarts the long quiet run, not
    // the short one.
    quiet_run_ = 0;
  } else if (!batching_ && ++quiet_run_ >= quiet_needed_) {
    batching_ = true;
    keying_ = false;
    quiet_needed_ = kQuietTicksToBatch;
  }
}

void TickScheduler::ForegroundEvent() {
  batching_ = false;
  quiet_run_ = 0;
  replan_ = true;
}

void TickScheduler::NewPeriod() {
  batching_ = false;
  quiet_run_ = 0;
  have_bios_ = false;
  last_bios_ = 0;
  replan_ = true;
  request_ = 0;
}

}  // namespace pc::terminal
