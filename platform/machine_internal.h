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

}  // namespace pc::detail
