// The interval timer on Linux: the program's only second thread.
//
// It follows the absolute schedule of TickTimeline on CLOCK_MONOTONIC, with a
// timer slack of 1 ns, and asks for SCHED_FIFO (SCHED_RR, then normal
// priority when neither is permitted). While the machine is busy it wakes for
// every tick at its deadline; while the keyer is at work it wakes a little
// early and spins the last microseconds, so a tick is not late by the
// kernel's wake-up time. Once the machine is quiet, TickScheduler lets it
// sleep to the next tick that something needs (the program's request, about
// once a second for the clock) and run the ticks due in between as a batch.
// The foreground never notices: its first event (the outermost InterruptsOff,
// a port write, a tone, a key) runs the ticks already due on its own thread
// through the catch-up hook, turns the schedule precise again and wakes this
// thread to plan anew; and a tick run late reads the time it was due.
//
// Ticks run with the interrupt lock held, on this thread or in a catch-up;
// the timeline and the scheduler are guarded by that lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/terminal/tick_scheduler.h"

namespace pc::terminal {

class TimerThread {
 public:
  // One tick, with the deadline it was due at (monotonic ns); the interrupt
  // lock is held.
  using TickFunction = void (*)(void* context, int64_t deadline_ns);
  // After a run of ticks on the timer thread, the lock released.
  using AfterTicksFunction = void (*)(void* context);

  struct Client {
    TickFunction tick = nullptr;  // null: one PC timer interrupt, counted for the devices and the audio sink
    void* context = nullptr;
    AfterTicksFunction after_ticks = nullptr;
    void* after_context = nullptr;
    // Before a run of ticks on the timer thread, the lock not held: a front
    // end that polls the keyboard flags does it here.
    AfterTicksFunction before_ticks = nullptr;
    void* before_context = nullptr;
    // before_ticks polls the CapsLock bit: while the program watches it
    // (pc::WatchCapsLock), wake for every slow tick.
    bool polls_caps_lock = false;
    // Lock the process's memory where permitted, so a tick never waits for a
    // page to come back from swap.
    bool lock_memory = false;
    // Ask for real-time scheduling (a benchmark turns it off to measure the
    // timer as a user without the right gets it).
    bool real_time = true;
  };

  TimerThread();
  ~TimerThread();
  TimerThread(const TimerThread&) = delete;
  TimerThread& operator=(const TimerThread&) = delete;

  void Start(uint32_t reload) { Start(reload, Client{}); }
  void Start(uint32_t reload, const Client& client);
  void SetReload(uint32_t reload);  // any thread; the next deadline follows it
  // Joins; at most one period when precise. Safe inside InterruptsOff (the
  // caller's holds are let go while it waits). On the timer thread itself (a
  // tick ending the program) it only asks the thread to end after this tick.
  void Stop();
  bool Running() const { return thread_.joinable(); }
  bool OnTimerThread() const { return Running() && std::this_thread::get_id() == thread_.get_id(); }
  bool RealTime() const { return real_time_.load(std::memory_order_relaxed); }
  // "SCHED_FIFO", "SCHED_RR", "normal, short slice" or "normal", once the
  // thread has started.
  const char* Policy() const { return policy_.load(std::memory_order_relaxed); }
  bool MemoryLocked() const { return memory_locked_.load(std::memory_order_relaxed); }

  // Inside a tick running on this thread: how long after its deadline it is
  // running (0 elsewhere). The clock subtracts it, so a late tick reads the
  // time it was due.
  static int64_t TickLateNs();

  // An idle foreground about to block for input serves the batched wakes
  // itself, so an idle program wakes once for its clock, not twice (the
  // thread, then the foreground to render). Park returns the deadline
  // (monotonic ns) at which to call ServeIdleWake, which runs the due ticks
  // and returns the next one; 0 means the thread keeps the wakes (it is
  // precise), and Park may be asked again later. Unpark before the
  // foreground does anything else: the thread takes over again. Foreground
  // only; none of them is a foreground event.
  int64_t ParkForeground();
  int64_t ServeIdleWake();
  void UnparkForeground();

  // Figures for benchmarks and tests.
  bool Batching() const { return batching_.load(std::memory_order_relaxed); }
  uint64_t Wakeups() const { return wakeups_.load(std::memory_order_relaxed); }
  uint64_t TicksRun() const { return ticks_run_.load(std::memory_order_relaxed); }
  uint64_t CatchUps() const { return catch_ups_.load(std::memory_order_relaxed); }
  uint64_t ServedWakes() const { return served_.load(std::memory_order_relaxed); }
  // The deadline of the next tick to run; hold pc::InterruptsOff.
  int64_t NextDeadlineNsLocked() const { return timeline_.NextDeadlineNs(); }

  static int64_t MonotonicNs();

 private:
  static void CatchUpHook(void* self);
  void Run();
  void CatchUp();
  // Runs every tick due by now, in order. Returns how many ran. Interrupt
  // lock held.
  uint64_t RunDue(int64_t now_ns);
  void RunOne();
  // Until the deadline; a wakeable sleep also ends at WakeThread, a spinning
  // one sleeps to a little before it and spins the rest.
  void SleepUntil(int64_t deadline_ns, bool wakeable, bool spin);
  // The program's request, as an index of this period; 0 for none.
  uint64_t RequestedTickLocked() const;
  // The next wake from the scheduler and the program's request.
  int64_t PlanLocked();
  void AskForRealTime();
  void AskForShortSlice();
  void WakeThread();

  std::thread thread_;
  Client client_;
  int wake_fd_ = -1;  // eventfd: the foreground caught up, or Stop
  std::atomic<uint32_t> reload_{65536};
  std::atomic<bool> stop_{false};
  std::atomic<bool> real_time_{false};
  std::atomic<const char*> policy_{"normal"};
  std::atomic<bool> memory_locked_{false};

  // Guarded by the interrupt lock.
  TickTimeline timeline_;
  TickScheduler scheduler_;
  int64_t planned_wake_ns_ = 0;  // the deadline the thread sleeps to
  bool parked_ = false;          // the foreground waits for input and may serve wakes
  int64_t parked_wake_ns_ = 0;   // the wake it will serve; 0: none
  uint64_t seen_events_ = 0;
  uint64_t seen_keying_ = 0;

  std::atomic<bool> batching_{false};
  std::atomic<uint64_t> wakeups_{0};
  std::atomic<uint64_t> ticks_run_{0};
  std::atomic<uint64_t> catch_ups_{0};
  std::atomic<uint64_t> served_{0};
};

}  // namespace pc::terminal
