// The interval timer on Linux: the program's only second thread.
//
// It sleeps to absolute deadlines on CLOCK_MONOTONIC: tick n of a period is
// due at base + n * reload / 1193182 s, computed from the base each time, so
// rounding never accumulates into drift. A new reload value starts a new
// base at the deadline of the last tick. It asks for SCHED_FIFO and runs
// without it when that is not permitted.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace pc::terminal {

class TimerThread {
 public:
  // Called for each tick with the deadline it was due at (monotonic ns).
  using TickFunction = void (*)(void* context, int64_t deadline_ns);

  TimerThread() = default;
  ~TimerThread() { Stop(); }
  TimerThread(const TimerThread&) = delete;
  TimerThread& operator=(const TimerThread&) = delete;

  // The default tick runs one PC timer interrupt and counts the fast tick for
  // the devices and the audio sink.
  void Start(uint32_t reload);
  void Start(uint32_t reload, TickFunction tick, void* context);
  void SetReload(uint32_t reload);  // any thread; the next deadline follows it
  void Stop();                      // joins; at most one period
  bool Running() const { return thread_.joinable(); }
  bool RealTime() const { return real_time_.load(std::memory_order_relaxed); }

  static int64_t MonotonicNs();

 private:
  void Run();

  std::thread thread_;
  TickFunction tick_ = nullptr;
  void* context_ = nullptr;
  std::atomic<uint32_t> reload_{65536};
  std::atomic<bool> stop_{false};
  std::atomic<bool> real_time_{false};
};

}  // namespace pc::terminal
