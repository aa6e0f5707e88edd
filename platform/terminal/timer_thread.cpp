// The timer thread. A wake that comes very late (the machine was suspended,
// the process stopped) does not try to catch up: a burst of hundreds of
// ticks would send Morse at many times its speed. Beyond kMaxLagNs after the
// planned wake the schedule starts again from now.
#include "platform/terminal/timer_thread.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/devices/devices.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"

namespace pc::terminal {
namespace {

constexpr int64_t kNsPerSecond = TickTimeline::kNsPerSecond;
constexpr int64_t kMaxLagNs = 250 * 1000000LL;
// While keying: wake this much before the deadline and spin the rest. More
// than the kernel's usual wake-up time on a busy machine, and a few per cent
// of a core at 200 ticks a second.
constexpr int64_t kSpinNs = 150 * 1000;
// The real-time priority asked for: above ordinary real-time helpers, below
// the kernel's own threads (which sit at 50).
constexpr int kRealTimePriority = 10;
// The time slice asked for at normal priority: the shortest the kernel grants.
constexpr uint64_t kShortSliceNs = 100 * 1000;
// A sleep that only WakeThread ends.
constexpr int64_t kNever = INT64_MAX;

// The deadline of the tick this thread is running; 0 outside ticks.
thread_local int64_t running_deadline_ns = 0;

void MachineTick(void* /*context*/, int64_t /*deadline_ns*/) {
  detail::RunTimerInterrupt();
  detail::CountFastTick();
  detail::AudioFastTick(TimerReload());
}

timespec ToTimespec(int64_t ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
  ts.tv_nsec = static_cast<long>(ns % kNsPerSecond);
  return ts;
}

uint32_t ValidReload(uint32_t reload) {
  // Channel 0 counts a reload of 0 as 65536.
  return reload == 0 || reload > 65536 ? 65536 : reload;
}

}  // namespace

int64_t TimerThread::MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

TimerThread::TimerThread() : wake_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TimerThread::~TimerThread() {
  Stop();
  if (wake_fd_ >= 0) close(wake_fd_);
}

int64_t TimerThread::TickLateNs() {
  if (running_deadline_ns == 0) return 0;
  return std::max<int64_t>(0, MonotonicNs() - running_deadline_ns);
}

void TimerThread::Start(uint32_t reload, const Client& client) {
  if (Running()) return;
  client_ = client;
  if (client_.lock_memory) {
    // Pages are locked as they are touched, so the resident size stays what
    // it was. Future mappings only when no limit could make a later
    // allocation fail for it.
    rlimit limit{};
    const bool unlimited = getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
    memory_locked_.store(mlockall(MCL_CURRENT | MCL_ONFAULT | (unlimited ? MCL_FUTURE : 0)) == 0,
                         std::memory_order_relaxed);
  }
  if (client_.tick == nullptr) client_.tick = MachineTick;
  SetReload(reload);
  stop_.store(false, std::memory_order_relaxed);
  // The signals the front end handles go to the foreground, never to this thread.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigaddset(&block, SIGHUP);
  sigaddset(&block, SIGWINCH);
  sigaddset(&block, SIGINT);
  sigaddset(&block, SIGQUIT);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  thread_ = std::thread([this] { Run(); });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void TimerThread::SetReload(uint32_t reload) { reload_.store(ValidReload(reload), std::memory_order_relaxed); }

void TimerThread::Stop() {
  if (!Running()) return;
  stop_.store(true, std::memory_order_relaxed);
  if (OnTimerThread()) return;
  WakeThread();
  // The thread takes the interrupt lock before it looks at stop_: a caller
  // holding it (a run-time error in a locked section or a catch-up tick)
  // would wait forever. Nothing runs meanwhile: the thread's first act under
  // the lock is to see stop_ and leave.
  const int holds = detail::DropInterruptLock();
  thread_.join();
  detail::RetakeInterruptLock(holds);
}

void TimerThread::WakeThread() {
  if (wake_fd_ < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wake_fd_, &one, sizeof one);
}

void TimerThread::CatchUpHook(void* self) { static_cast<TimerThread*>(self)->CatchUp(); }

void TimerThread::CatchUp() {
  // On a foreground thread, the interrupt lock held. When precise, the thread
  // itself runs each tick at its deadline and sees the event in the count.
  if (!scheduler_.Batching()) return;
  {
    detail::RunningTicks running;
    RunDue(MonotonicNs());
  }
  scheduler_.ForegroundEvent();
  batching_.store(false, std::memory_order_relaxed);
  catch_ups_.fetch_add(1, std::memory_order_relaxed);
  WakeThread();
}

void TimerThread::RunOne() {
  TickActivity activity;
  activity.foreground_event = detail::ForegroundEventCount() != seen_events_;
  const uint64_t bios_before = detail::BiosTimerRuns();
  timeline_.MarkRun();
  const int64_t deadline = timeline_.DeadlineNs(timeline_.LastRun());
  const int64_t outer_deadline = running_deadline_ns;
  running_deadline_ns = deadline;
  client_.tick(client_.context, deadline);
  running_deadline_ns = outer_deadline;
  // Keying changes count wherever they came from: a line the foreground set
  // is as much a transmission as one a tick set.
  const uint64_t keying = detail::KeyingChangeCount();
  activity.keyed = keying != seen_keying_ || detail::SpeakerSounding();
  activity.bios = detail::BiosTimerRuns() != bios_before;
  seen_keying_ = keying;
  seen_events_ = detail::ForegroundEventCount();
  ticks_run_.fetch_add(1, std::memory_order_relaxed);
  scheduler_.TickRan(timeline_.LastRun(), activity);
}

uint64_t TimerThread::RunDue(int64_t now_ns) {
  uint64_t ran = 0;
  // Late against the wake that was planned, not against the first tick of a
  // batch, which is old by design.
  if (now_ns - planned_wake_ns_ > kMaxLagNs) {
    timeline_.Restart(now_ns);
    scheduler_.NewPeriod();
  }
  // A tick may stop the timer (the program ends in it): no tick after that.
  while (timeline_.NextDeadlineNs() <= now_ns && !stop_.load(std::memory_order_relaxed)) {
    ++ran;
    RunOne();
  }
  batching_.store(scheduler_.Batching(), std::memory_order_relaxed);
  return ran;
}

int64_t TimerThread::PlanLocked() {
  scheduler_.Request(RequestedTickLocked());
  scheduler_.SetSlowTickWakes(client_.polls_caps_lock && detail::CapsLockWatched());
  planned_wake_ns_ = timeline_.DeadlineNs(scheduler_.WakeTick(timeline_.LastRun()));
  return planned_wake_ns_;
}

int64_t TimerThread::ParkForeground() {
  if (!Running() || OnTimerThread()) return 0;
  detail::RunningTicks as_ticks;  // taking the lock here is no foreground event
  InterruptsOff off;
  parked_ = true;
  parked_wake_ns_ = scheduler_.Batching() && !stop_.load(std::memory_order_relaxed) ? planned_wake_ns_ : 0;
  return parked_wake_ns_;
}

int64_t TimerThread::ServeIdleWake() {
  if (!Running() || OnTimerThread()) return 0;
  detail::RunningTicks as_ticks;
  if (client_.before_ticks != nullptr) client_.before_ticks(client_.before_context);
  InterruptsOff off;
  if (!parked_ || stop_.load(std::memory_order_relaxed)) return 0;
  served_.fetch_add(1, std::memory_order_relaxed);
  RunDue(MonotonicNs());
  PlanLocked();
  if (!scheduler_.Batching()) {
    // The ticks keyed something: precise from here, which is the thread's.
    parked_wake_ns_ = 0;
    WakeThread();
    return 0;
  }
  parked_wake_ns_ = planned_wake_ns_;
  return parked_wake_ns_;
}

void TimerThread::UnparkForeground() {
  if (!Running()) return;
  {
    detail::RunningTicks as_ticks;
    InterruptsOff off;
    if (!parked_) return;
    parked_ = false;
    parked_wake_ns_ = 0;
  }
  WakeThread();
}

uint64_t TimerThread::RequestedTickLocked() const {
  const uint64_t wanted = detail::TimerWakeRequest(), count = FastTickCount();
  if (wanted <= count) return 0;
  return timeline_.LastRun() + (wanted - count);
}

void TimerThread::SleepUntil(int64_t deadline_ns, bool wakeable, bool spin) {
  if (!wakeable) {
    // Precise: the next tick is at most one period away and nobody needs to
    // wake the thread before it; an absolute sleep is the most exact.
    const timespec ts = ToTimespec(spin ? deadline_ns - kSpinNs : deadline_ns);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
    if (spin) {
      while (MonotonicNs() < deadline_ns) {
      }
    }
    return;
  }
  for (;;) {
    const int64_t left = deadline_ns - MonotonicNs();
    if (left <= 0) return;
    const timespec timeout = ToTimespec(left);
    pollfd fd{wake_fd_, POLLIN, 0};
    const int ready = ppoll(&fd, 1, deadline_ns == kNever ? nullptr : &timeout, nullptr);
    if (ready > 0) {
      uint64_t count = 0;
      [[maybe_unused]] ssize_t n = read(wake_fd_, &count, sizeof count);
      return;
    }
    // A timeout ends the loop by the clock; EINTR sleeps on to the same deadline.
  }
}

void TimerThread::Run() {
  // A fatal signal here (a stack overflow in a tick) must still reach the
  // handler that releases the keying lines, and an alternate signal stack is
  // per thread: this one gets its own.
  std::vector<char> alt_stack(64 * 1024);
  stack_t stack{};
  stack.ss_sp = alt_stack.data();
  stack.ss_size = alt_stack.size();
  sigaltstack(&stack, nullptr);
  struct AltStackOff {
    ~AltStackOff() {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    }
  } alt_stack_off;
  detail::RunningTicks running;
  AskForRealTime();
  {
    InterruptsOff off;
    timeline_.Start(MonotonicNs(), reload_.load(std::memory_order_relaxed));
    planned_wake_ns_ = timeline_.NextDeadlineNs();
    scheduler_ = TickScheduler{};
    scheduler_.SetLongestSleep(TickTimeline::TicksIn(TickScheduler::kLongestSleepNs, timeline_.Reload()));
    seen_events_ = detail::ForegroundEventCount();
    seen_keying_ = detail::KeyingChangeCount();
    detail::SetCatchUpHook(CatchUpHook, this);
  }
  for (;;) {
    int64_t deadline;
    bool batching, spin;
    {
      InterruptsOff off;
      if (stop_.load(std::memory_order_relaxed)) break;
      const uint32_t wanted = reload_.load(std::memory_order_relaxed);
      if (wanted != timeline_.Reload()) {
        timeline_.ChangeReload(wanted);
        scheduler_.NewPeriod();
        scheduler_.SetLongestSleep(TickTimeline::TicksIn(TickScheduler::kLongestSleepNs, wanted));
        batching_.store(false, std::memory_order_relaxed);
      }
      deadline = PlanLocked();
      batching = scheduler_.Batching();
      spin = scheduler_.Keying();
      // A parked foreground wakes by itself for the wake planned here.
      if (batching && parked_ && parked_wake_ns_ > 0 && parked_wake_ns_ <= deadline) deadline = kNever;
    }
    SleepUntil(deadline, batching, spin);
    wakeups_.fetch_add(1, std::memory_order_relaxed);
    if (client_.before_ticks != nullptr) client_.before_ticks(client_.before_context);
    uint64_t ran;
    {
      InterruptsOff off;
      if (stop_.load(std::memory_order_relaxed)) break;
      ran = RunDue(MonotonicNs());
    }
    if (ran > 0 && client_.after_ticks != nullptr) client_.after_ticks(client_.after_context);
  }
  detail::SetCatchUpHook(nullptr, nullptr);
  batching_.store(false, std::memory_order_relaxed);
  real_time_.store(false, std::memory_order_relaxed);
}

void TimerThread::AskForRealTime() {
  // A sleep ends at its deadline, not up to 50 us later as the default slack
  // lets the kernel gather wake-ups.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  if (!client_.real_time) {
    AskForShortSlice();
    return;
  }
  // Without CAP_SYS_NICE, an rtprio limit still allows priorities up to it.
  int priority = kRealTimePriority;
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0 &&
      static_cast<rlim_t>(priority) > limit.rlim_cur) {
    priority = static_cast<int>(limit.rlim_cur);
  }
  for (const auto& [policy, name] : {std::pair{SCHED_FIFO, "SCHED_FIFO"}, std::pair{SCHED_RR, "SCHED_RR"}}) {
    sched_param param{};
    param.sched_priority = std::clamp(priority, sched_get_priority_min(policy), sched_get_priority_max(policy));
    if (pthread_setschedparam(pthread_self(), policy, &param) == 0) {
      real_time_.store(true, std::memory_order_relaxed);
      policy_.store(name, std::memory_order_relaxed);
      return;
    }
  }
  AskForShortSlice();
}

void TimerThread::AskForShortSlice() {
  // Without real-time rights: a short time slice (any user may ask for one
  // since Linux 6.12) gives a waking tick an early deadline, so it gets the
  // core before ordinary busy work more often.
  // The kernel's struct sched_attr (its header clashes with <sched.h>).
  struct {
    uint32_t size, sched_policy;
    uint64_t sched_flags;
    int32_t sched_nice;
    uint32_t sched_priority;
    uint64_t sched_runtime, sched_deadline, sched_period;
  } attr{};
  attr.size = sizeof attr;
  attr.sched_policy = SCHED_OTHER;
  attr.sched_nice = getpriority(PRIO_PROCESS, 0);
  attr.sched_runtime = kShortSliceNs;
  const bool short_slice = syscall(SYS_sched_setattr, 0, &attr, 0) == 0;
  policy_.store(short_slice ? "normal, short slice" : "normal", std::memory_order_relaxed);
}

}  // namespace pc::terminal

namespace pc {

std::string TimingHelp() {
  return "Keying timing: the timer thread asks for real-time scheduling (SCHED_FIFO) and locked\n"
         "memory. Without them it runs at normal priority with a short time slice: exact on a quiet\n"
         "machine, but a Morse element can come milliseconds late while other programs keep every\n"
         "core busy. To grant them to the operator's account:\n"
         "  sudo setcap cap_sys_nice,cap_ipc_lock+ep /path/to/quokalog\n"
         "or, in /etc/security/limits.conf (then log in again):\n"
         "  youruser - rtprio 10\n"
         "  youruser - memlock unlimited\n";
}

}  // namespace pc
