// The test front end: the same PC as pc.h, driven by a test.
//
// The program runs on a thread of its own; the test talks to it through a
// strict hand-over, so only one of the two runs at a time and every run is
// deterministic. Keys come from a script, time is virtual: while the program
// waits for a key or in a delay, the harness advances the interval timer by
// exactly the ticks the script asks for and calls vector 08h for each. The
// screen is read back as text and attributes, ports and the speaker record
// what they were told, the working directory is a fresh temporary one, and the
// exit code (or run-time error) comes back when the program ends.
//
// When does the program hand control back ("idle")?
// - ReadChar with no key due: the test gets control.
// - KeyPressed answering false, followed by a DelayMs with nothing scripted:
//   the program is polling for a key (an animation); the test gets control.
// - The program ends (return, ExitProgram, RunError).
// A plain DelayMs (a beep, a pause) never hands over: it advances virtual
// time and goes on. A loop that only polls KeyPressed, without any delay,
// lets one tick pass after every 64 polls answered false, so virtual time
// cannot freeze under it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace pc::harness {

// Scripts name their keys by the codes of platform/keys.h (key::kEnter,
// key::Alt('x'), key::F(1), ...).

struct PortWrite {
  uint64_t fast_tick;   // fast-tick count when written
  uint16_t port;
  uint8_t value;
  uint64_t cycles = 0;  // virtual time when it reached the device (later than its tick when batched)
};
struct SpeakerEvent {
  uint64_t fast_tick;
  uint16_t frequency_hz;  // 0 = off
  uint64_t cycles = 0;
};

struct HarnessOptions {
  // Ports the virtual machine has (0 = none), as the BIOS data area reports them.
  std::vector<uint16_t> serial_bases{0x3F8, 0x2F8};
  std::vector<uint16_t> parallel_bases{0x378};
  // UTC at the start of virtual time.
  DateTime start{2026, 12, 23, 14, 5, 0, 0};
  // Run the ticks as the terminal's timer does: each at its time while the
  // machine is busy, and once it is quiet, late, in batches at the wakes its
  // scheduler plans (foreground events catch up first). Without it every
  // tick runs at its own time.
  bool sleeping_timer = false;
};

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();  // stops a program still running (its thread unwinds), removes the directory
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Starts body(args) on the program thread and runs it until it is idle.
  // args[0] is the program name.
  void Start(std::function<int(int, char**)> body, std::vector<std::string> args);

  // Script. Each call appends to the script and runs the program until idle.
  void Key(KeyCode key);
  void Keys(const std::vector<KeyCode>& keys);
  void Type(const std::string& text);        // ordinary characters, each a key
  void AdvanceTicks(uint64_t fast_ticks);    // let virtual time pass, then idle
  void AdvanceMs(uint64_t ms);
  // Keys that arrive at a virtual time: the wait before the key, in ms.
  void KeyAfterMs(uint64_t ms, KeyCode key);
  // As SIGTERM/SIGHUP would: the termination handler runs at the next wait.
  void Terminate();

  // The program.
  bool Running() const;
  int ExitCode() const;            // valid once !Running()
  bool EndedByRunError() const;
  std::string RunErrorReport() const;  // the report text as it was printed

  // The screen, 1-based.
  std::string Row(int row) const;          // 80 characters, code page 437 bytes
  std::string RowText(int row) const;      // the same with trailing blanks trimmed
  std::string Text(int column, int row, int length) const;
  std::string ScreenText() const;          // 25 rows joined by '\n', trimmed
  uint8_t Char(int column, int row) const;
  uint8_t Attr(int column, int row) const;
  int CursorColumn() const;                // absolute, 1-based
  int CursorRow() const;
  bool CursorVisible() const;

  // The machine.
  uint64_t FastTicks() const;
  uint64_t VirtualMs() const;
  uint64_t VirtualCycles() const;
  uint64_t TimerWakes() const;   // with a sleeping timer: the wakes that ran ticks
  const std::vector<PortWrite>& PortWrites() const;
  uint8_t PortValue(uint16_t port) const;        // last value written
  const std::vector<SpeakerEvent>& SpeakerEvents() const;

  // The working directory.
  std::string Dir() const;
  std::string Path(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;  // empty when missing
  bool FileExists(const std::string& name) const;       // exact name

  // Fault injection: the n-th (1-based, counted from now) file operation of
  // the given kind fails with errno err. Kinds: "open", "read", "write",
  // "fsync", "rename".
  void FailFileOp(const std::string& kind, int nth, int err);
  // As a USB keying adapter unplugged (lost) and plugged in again: COMn ('C')
  // or LPTn ('L') of the ports present.
  void SetPortLost(char kind, int n, bool lost);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pc::harness
