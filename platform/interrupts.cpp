// The interrupt vector table, interval timer channel 0, the interrupt
// controller and the I/O port space.
//
// Vectors are a table of 256 atomic handler pointers. A fresh machine has
// the BIOS's own timer handler on 08h (it counts the time of day at 0040:006C,
// calls INT 1Ch and acknowledges the controller), a no-op on 1Ch and on every
// vector below 5Ah (as a real machine has something there), and nothing above:
// those are free for a program to take.
//
// "Interrupts off" is one recursive mutex. The tick source holds it while
// vector 08h runs, so a foreground section inside InterruptsOff never sees a
// tick half-done, and a handler may take it again.
//
// A tick source may run quiet ticks late, in batches (the terminal's timer
// does, to let an idle machine sleep). The core tells it what it needs: the
// port writes that changed a value, the speaker, the BIOS handler's runs, and
// the foreground's events, each of which first lets the source catch up on
// the ticks already due (the catch-up hook, under the interrupt lock), and the
// program's request for the next tick that must run on time. The
// outermost InterruptsOff of a thread that is not running ticks is such an
// event; a thread-local depth tells outermost from nested.
//
// Ports: 40h takes the channel 0 reload low byte then high byte (0 means
// 65536) and tells the backend; 20h counts ends of interrupt; 3DAh alternates
// its retrace bits so that any wait for retrace ends; the serial modem control
// registers (base + 4) and parallel control registers (base + 2) of the ports
// the BIOS data area lists go to the keying devices. Every port keeps the last
// byte written, which PortIn returns.
#include <array>
#include <atomic>
#include <mutex>

#include "platform/backend.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"

namespace pc {
namespace {

constexpr uint8_t kFirstFreeVector = 0x5A;
constexpr uint32_t kMidnightCount = 0x1800B0;  // slow ticks in 24 hours
constexpr int kBdaMidnightFlag = 0x70;
constexpr uint16_t kPortTimer0 = 0x40;
constexpr uint16_t kPortTimerControl = 0x43;
constexpr uint16_t kPortInterruptController = 0x20;
constexpr uint16_t kPortCrtStatus = 0x3DA;
constexpr uint8_t kCrtRetraceBits = 0x09;  // bit 0 horizontal, bit 3 vertical retrace

struct InterruptState {
  InterruptState() {
    // Even before a front end resets the machine, the table is a PC's.
    for (int n = 0; n < kFirstFreeVector; ++n) vectors[n].store(detail::BiosNoOpHandler, std::memory_order_relaxed);
    vectors[0x08].store(detail::BiosTimerHandler, std::memory_order_relaxed);
  }

  std::array<std::atomic<InterruptHandler>, 256> vectors{};
  std::recursive_mutex lock;  // "interrupts off"

  // Timer channel 0.
  std::atomic<uint32_t> reload{65536};
  std::atomic<bool> reload_high_next{false};  // the low/high flip-flop
  std::atomic<uint8_t> reload_low{0};
  std::atomic<uint64_t> fast_ticks{0};

  // Interrupt controller and CRT status.
  std::atomic<uint64_t> eoi_count{0};
  std::atomic<bool> crt_retrace{false};

  // The last byte written to each port.
  std::array<std::atomic<uint8_t>, 65536> shadow{};

  // What a batching tick source watches.
  std::atomic<uint64_t> keying_changes{0};     // port values changed, speaker changes
  std::atomic<uint16_t> speaker_hz{0};
  std::atomic<uint64_t> bios_runs{0};
  std::atomic<uint64_t> foreground_events{0};
  std::atomic<uint64_t> wake_request{0};
  std::atomic<bool> caps_lock_watched{false};
  // Set and called with the lock held.
  std::atomic<detail::CatchUpHook> catch_up{nullptr};
  std::atomic<void*> catch_up_context{nullptr};
};

InterruptState irq;

// This thread's InterruptsOff nesting, and whether it is running ticks.
thread_local int lock_depth = 0;
thread_local bool running_ticks = false;

// Called with the lock held, outermost, off the tick source.
void ForegroundEventLocked() {
  if (detail::CatchUpHook hook = irq.catch_up.load(std::memory_order_relaxed)) {
    hook(irq.catch_up_context.load(std::memory_order_relaxed));
  }
  irq.foreground_events.fetch_add(1, std::memory_order_relaxed);
}

bool CountsAsKeying(uint16_t port) {
  return port != kPortTimer0 && port != kPortTimerControl && port != kPortInterruptController &&
         port != kPortCrtStatus;
}

// The keying device behind a port, if the port is a present serial modem
// control or parallel control register.
detail::PortDevice* DeviceAt(uint16_t port) {
  for (int n = 1; n <= 4; ++n) {
    const uint16_t base = BdaPeekWord(kBdaSerialBases + 2 * (n - 1));
    if (base != 0 && port == base + 4) return detail::CurrentBackend().Device('C', n);
  }
  for (int n = 1; n <= 3; ++n) {
    const uint16_t base = BdaPeekWord(kBdaParallelBases + 2 * (n - 1));
    if (base != 0 && port == base + 2) return detail::CurrentBackend().Device('L', n);
  }
  return nullptr;
}

void WriteTimerReload(uint8_t value) {
  InterruptsOff off;
  if (!irq.reload_high_next.load(std::memory_order_relaxed)) {
    irq.reload_low.store(value, std::memory_order_relaxed);
    irq.reload_high_next.store(true, std::memory_order_relaxed);
    return;
  }
  irq.reload_high_next.store(false, std::memory_order_relaxed);
  uint32_t reload = static_cast<uint32_t>(irq.reload_low.load(std::memory_order_relaxed)) | (uint32_t{value} << 8);
  if (reload == 0) reload = 65536;
  irq.reload.store(reload, std::memory_order_relaxed);
  detail::CurrentBackend().TimerReloadChanged(reload);
}

}  // namespace

InterruptHandler GetVector(uint8_t number) { return irq.vectors[number].load(std::memory_order_relaxed); }

void SetVector(uint8_t number, InterruptHandler handler) {
  irq.vectors[number].store(handler, std::memory_order_relaxed);
}

void CallInterrupt(uint8_t number) {
  if (InterruptHandler handler = GetVector(number)) handler();
}

InterruptsOff::InterruptsOff() {
  irq.lock.lock();
  if (lock_depth++ == 0 && !running_ticks) ForegroundEventLocked();
}

InterruptsOff::~InterruptsOff() {
  --lock_depth;
  irq.lock.unlock();
}

uint8_t PortIn(uint16_t port) {
  if (port == kPortCrtStatus) {
    // Each read flips between "in retrace" and "displaying".
    const bool retrace = !irq.crt_retrace.load(std::memory_order_relaxed);
    irq.crt_retrace.store(retrace, std::memory_order_relaxed);
    return retrace ? kCrtRetraceBits : 0;
  }
  return irq.shadow[port].load(std::memory_order_relaxed);
}

void PortOut(uint16_t port, uint8_t value) {
  detail::NoteForegroundEvent();
  const uint8_t old = irq.shadow[port].exchange(value, std::memory_order_relaxed);
  if (old != value && CountsAsKeying(port)) irq.keying_changes.fetch_add(1, std::memory_order_relaxed);
  switch (port) {
    case kPortTimer0: WriteTimerReload(value); return;
    case kPortTimerControl: irq.reload_high_next.store(false, std::memory_order_relaxed); return;
    case kPortInterruptController: irq.eoi_count.fetch_add(1, std::memory_order_relaxed); return;
    default: break;
  }
  if (detail::PortDevice* device = DeviceAt(port)) device->WriteLines(value);
}

bool PortLost(uint16_t port) {
  const detail::PortDevice* device = DeviceAt(port);
  return device != nullptr && device->Lost();
}

uint32_t TimerReload() { return irq.reload.load(std::memory_order_relaxed); }
uint64_t FastTickCount() { return irq.fast_ticks.load(std::memory_order_relaxed); }

void WakeTimerAt(uint64_t fast_tick) { irq.wake_request.store(fast_tick, std::memory_order_relaxed); }
void WatchCapsLock(bool watched) { irq.caps_lock_watched.store(watched, std::memory_order_relaxed); }

namespace detail {

void BiosNoOpHandler() {}

void BiosTimerHandler() {
  irq.bios_runs.fetch_add(1, std::memory_order_relaxed);
  uint32_t count = BdaPeekDword(kBdaTimerCount) + 1;
  if (count >= kMidnightCount) {
    count = 0;
    BdaPoke(kBdaMidnightFlag, 1);
  }
  for (int i = 0; i < 4; ++i) BdaPoke(kBdaTimerCount + i, static_cast<uint8_t>(count >> (8 * i)));
  CallInterrupt(0x1C);
  PortOut(kPortInterruptController, 0x20);
}

void RunTimerInterrupt() {
  InterruptsOff off;
  irq.fast_ticks.fetch_add(1, std::memory_order_relaxed);
  CallInterrupt(0x08);
}

uint64_t EoiCount() { return irq.eoi_count.load(std::memory_order_relaxed); }

void SetCatchUpHook(CatchUpHook hook, void* context) {
  // Under the lock: once this returns, no call of the old hook is running.
  InterruptsOff off;
  irq.catch_up_context.store(context, std::memory_order_relaxed);
  irq.catch_up.store(hook, std::memory_order_relaxed);
}

void NoteForegroundEvent() {
  if (running_ticks) return;
  if (lock_depth > 0) {
    // Caught up when the lock was taken; the ticks cannot run meanwhile.
    irq.foreground_events.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  InterruptsOff off;  // catches up and counts
}

void NoteSpeaker(uint16_t frequency_hz) {
  NoteForegroundEvent();
  if (irq.speaker_hz.exchange(frequency_hz, std::memory_order_relaxed) != frequency_hz) {
    irq.keying_changes.fetch_add(1, std::memory_order_relaxed);
  }
}

int DropInterruptLock() {
  const int holds = lock_depth;
  for (int i = 0; i < holds; ++i) irq.lock.unlock();
  lock_depth = 0;
  return holds;
}

void RetakeInterruptLock(int holds) {
  for (int i = 0; i < holds; ++i) irq.lock.lock();
  lock_depth = holds;
}

RunningTicks::RunningTicks() : was_running_(running_ticks) { running_ticks = true; }
RunningTicks::~RunningTicks() { running_ticks = was_running_; }

uint64_t ForegroundEventCount() { return irq.foreground_events.load(std::memory_order_relaxed); }
uint64_t KeyingChangeCount() { return irq.keying_changes.load(std::memory_order_relaxed); }
bool SpeakerSounding() { return irq.speaker_hz.load(std::memory_order_relaxed) != 0; }
uint64_t BiosTimerRuns() { return irq.bios_runs.load(std::memory_order_relaxed); }
uint64_t TimerWakeRequest() { return irq.wake_request.load(std::memory_order_relaxed); }
bool CapsLockWatched() { return irq.caps_lock_watched.load(std::memory_order_relaxed); }

void ResetInterrupts() {
  InterruptsOff off;
  for (int n = 0; n < 256; ++n) {
    SetVector(static_cast<uint8_t>(n), n < kFirstFreeVector ? BiosNoOpHandler : nullptr);
  }
  SetVector(0x08, BiosTimerHandler);
  irq.reload.store(65536, std::memory_order_relaxed);
  irq.reload_high_next.store(false, std::memory_order_relaxed);
  irq.reload_low.store(0, std::memory_order_relaxed);
  irq.fast_ticks.store(0, std::memory_order_relaxed);
  irq.eoi_count.store(0, std::memory_order_relaxed);
  irq.crt_retrace.store(false, std::memory_order_relaxed);
  for (auto& b : irq.shadow) b.store(0, std::memory_order_relaxed);
  // The counters only ever move on: a tick source compares them across ticks.
  // The catch-up hook belongs to the front end and stays.
  irq.speaker_hz.store(0, std::memory_order_relaxed);
  irq.wake_request.store(0, std::memory_order_relaxed);
  irq.caps_lock_watched.store(false, std::memory_order_relaxed);
}

}  // namespace detail
}  // namespace pc
