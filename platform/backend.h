// Inside platform/: what differs between the terminal front end and the test
// harness. The machine core (video, console, keyboard queue, interrupts, port
// dispatch, clock arithmetic) calls the current backend for everything that
// waits, tells time, makes sound or touches a device. Nothing outside
// platform/ includes this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pc.h"

namespace pc::detail {

// A keying device behind one serial or parallel port.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  // Serial: bit 0 DTR, bit 1 RTS of the modem control register. Parallel: the
  // control register's own bits. Called with the whole new register value.
  virtual void WriteLines(uint8_t value) = 0;
  // Put every keying line into its released state (also used on every exit).
  virtual void Release() = 0;
  // The device stopped answering (a USB adapter unplugged): writes reach no
  // line until it is back.
  virtual bool Lost() const { return false; }
  virtual std::string Describe() const = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Block until a key is queued (PushKey) or the termination flag is raised;
  // keep the screen rendered meanwhile.
  virtual void WaitForKey() = 0;
  // Called by KeyPressed when nothing is queued (the harness notes the poll;
  // the terminal reads pending input without blocking).
  virtual void PollKeys() = 0;
  virtual void Delay(uint32_t ms) = 0;
  // Microseconds of UTC since the Unix epoch, before the program's offset.
  virtual int64_t UtcMicros() = 0;
  // The timer's reload value changed (port 40h); the tick source follows it.
  virtual void TimerReloadChanged(uint32_t reload) = 0;
  virtual void Speaker(uint16_t frequency_hz) = 0;  // 0 = off
  // The device behind COMn (kind 'C', n 1..4) or LPTn ('L', 1..3); null when absent.
  virtual PortDevice* Device(char kind, int n) = 0;
  // Ends the program: the terminal restores itself and exits the process; the
  // harness unwinds the program thread.
  [[noreturn]] virtual void Exit(int code) = 0;
  // Text of a run-time error report, already formatted.
  virtual void ReportError(const std::string& report) = 0;
};

Backend& CurrentBackend();
void InstallBackend(Backend* backend);  // not owned; nullptr restores the inert default

// Machine core entry points the backends call.
void ResetMachine(const std::vector<uint16_t>& serial_bases, const std::vector<uint16_t>& parallel_bases);
void RunTimerInterrupt();                 // one fast tick: vector 08h under the interrupt lock
bool TerminationRequested();
bool HasTerminationHandler();                // async-signal-safe
void RequestTermination(int signal_number);  // async-signal-safe
void RunTerminationIfRequested();            // foreground, at wait points
void RunCleanupHooks();                      // once; async-signal-safe enough for fatal signals
void ReleaseAllDevices();
bool VideoDirty();                           // set by every video write, cleared by the renderer
void ClearVideoDirty();

}  // namespace pc::detail
