// The timer thread. A tick that comes very late (the machine was suspended,
// the process stopped) does not try to catch up: a burst of hundreds of
// ticks would send Morse at many times its speed. Beyond kMaxLagNs the
// schedule starts again from now.
#include "platform/terminal/timer_thread.h"

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <time.h>

#include "platform/backend.h"
#include "platform/devices/devices.h"
#include "platform/pc.h"

namespace pc::terminal {
namespace {

constexpr int64_t kNsPerSecond = 1000000000;
constexpr int64_t kMaxLagNs = 250 * 1000000LL;

void MachineTick(void* /*context*/, int64_t /*deadline_ns*/) {
  detail::RunTimerInterrupt();
  detail::CountFastTick();
  detail::AudioFastTick(TimerReload());
}

int64_t TickOffsetNs(uint64_t n, uint32_t reload) {
  // Whole seconds and the remainder apart, so nothing overflows in any run.
  const uint64_t counts = n * reload;
  const uint64_t seconds = counts / kTimerInputHz, rest = counts % kTimerInputHz;
  return static_cast<int64_t>(seconds * kNsPerSecond + rest * kNsPerSecond / kTimerInputHz);
}

timespec ToTimespec(int64_t ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
  ts.tv_nsec = static_cast<long>(ns % kNsPerSecond);
  return ts;
}

}  // namespace

int64_t TimerThread::MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

void TimerThread::Start(uint32_t reload) { Start(reload, MachineTick, nullptr); }

void TimerThread::Start(uint32_t reload, TickFunction tick, void* context) {
  if (Running()) return;
  tick_ = tick;
  context_ = context;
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

void TimerThread::SetReload(uint32_t reload) {
  // Channel 0 counts a reload of 0 as 65536.
  if (reload == 0 || reload > 65536) reload = 65536;
  reload_.store(reload, std::memory_order_relaxed);
}

void TimerThread::Stop() {
  if (!Running()) return;
  stop_.store(true, std::memory_order_relaxed);
  thread_.join();
}

void TimerThread::Run() {
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 9;
  real_time_.store(pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0, std::memory_order_relaxed);

  uint32_t reload = reload_.load(std::memory_order_relaxed);
  int64_t base = MonotonicNs();
  uint64_t n = 0;
  while (!stop_.load(std::memory_order_relaxed)) {
    const uint32_t wanted = reload_.load(std::memory_order_relaxed);
    if (wanted != reload) {
      base += TickOffsetNs(n, reload);
      n = 0;
      reload = wanted;
    }
    int64_t deadline = base + TickOffsetNs(n + 1, reload);
    const timespec ts = ToTimespec(deadline);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
      // A signal: sleep on to the same deadline.
    }
    if (stop_.load(std::memory_order_relaxed)) break;
    const int64_t now = MonotonicNs();
    if (now - deadline > kMaxLagNs) {
      base = now;
      n = 0;
      deadline = now;
    } else {
      ++n;
    }
    tick_(context_, deadline);
  }
  real_time_.store(false, std::memory_order_relaxed);
}

}  // namespace pc::terminal
