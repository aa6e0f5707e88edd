// Inside platform/: the machine core's own resets and counters, shared by
// the core's files and the backends. Nothing outside platform/ includes it.
#pragma once

#include <cstdint>

namespace pc::detail {

// Power-on resets of each part of the machine core; ResetMachine calls all
// of them (video, console, keyboard, interrupts and ports, clock offset).
void ResetVideo();
void ResetConsole();
void ResetKeyboard();
void ResetInterrupts();
void ResetClock();
// Cleanup hooks, the termination handler and a pending termination. Not part
// of ResetMachine: a front end may register its hooks before resetting.
void ResetRuntime();

// True while a key (or the scan code of an extended one) waits to be read.
bool KeyQueued();

// Writes to port 20h (end of interrupt) since the last reset.
uint64_t EoiCount();
// The BIOS's own handlers, as the default vectors hold them.
void BiosTimerHandler();   // 08h: time of day, INT 1Ch, end of interrupt
void BiosNoOpHandler();    // every other vector below 5Ah, and 1Ch

// --- What a tick source that sleeps through quiet ticks needs ------------
// A tick source may run ticks late, in batches, while nothing happens; the
// foreground must then never see or change shared state ahead of the ticks
// already due. So every foreground event (the outermost InterruptsOff on a
// thread that is not running ticks, a port write, a speaker change, a key or
// a keyboard-flags change) first calls the catch-up hook, with the interrupt
// lock held, and is then counted.
using CatchUpHook = void (*)(void* context);
void SetCatchUpHook(CatchUpHook hook, void* context);  // nullptr removes it
// Counts a foreground event, catching up first; nothing on a thread that runs
// ticks. PortOut and PushKey call it themselves.
void NoteForegroundEvent();
// The speaker was set (0 = off): a foreground event, or keying activity when
// a tick did it.
void NoteSpeaker(uint16_t frequency_hz);
// While one lives, the calling thread runs ticks: its locks, port writes and
// tones are the tick's, not foreground events.
class RunningTicks {
 public:
  RunningTicks();
  ~RunningTicks();
  RunningTicks(const RunningTicks&) = delete;
  RunningTicks& operator=(const RunningTicks&) = delete;

 private:
  bool was_running_;
};
uint64_t ForegroundEventCount();
// For waiting on the timer thread from inside InterruptsOff (the program ends
// from a catch-up tick or a locked section): lets go of every hold the
// calling thread has on the interrupt lock and returns their number;
// RetakeInterruptLock takes them again, without a foreground event.
int DropInterruptLock();
void RetakeInterruptLock(int holds);
// Port register writes that changed the value (the timer, interrupt
// controller and CRT ports aside) and speaker changes.
uint64_t KeyingChangeCount();
bool SpeakerSounding();
uint64_t BiosTimerRuns();   // runs of BiosTimerHandler: the slow ticks
// The program's request (pc::WakeTimerAt): the fast tick it needs on time; 0
// when it asked for none.
uint64_t TimerWakeRequest();
bool CapsLockWatched();

}  // namespace pc::detail
