// The sleeping timer changes nothing anyone can see or hear. The same script
// (idle, a CQ loop, an abort, SSB push-to-talk from CapsLock and "#") runs
// twice in virtual time: once with every tick at its own time, once with the
// terminal timer's batching, where quiet ticks run late at the wakes its
// scheduler plans from the slow tick's requests. The clock and the TX/RX
// letter sampled every 5 ms, every port and speaker change with the virtual
// time it reached the device, and the operating time read after each key
// must be the same in both. Also built for ThreadSanitizer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "logger/cw/ptt.h"
#include "logger/cw/timer.h"
#include "platform/harness.h"
#include "tui/input.h"

namespace {

using pc::harness::Harness;
using pc::harness::HarnessOptions;

constexpr uint16_t kCom1 = 0x3FC;

struct Trace {
  std::vector<std::string> screen;    // "cycles clock letter", at each change seen by the 5 ms samples
  std::vector<std::string> lines;     // "cycles tick port value"
  std::vector<std::string> speaker;   // "cycles tick frequency"
  std::vector<int32_t> operating;     // the operating time the program read after each key
  uint64_t ticks = 0;
  uint64_t idle_wakes = 0;            // timer wakes over the idle stretch
};

// The program: the timer on COM1's serial set, started in CW; keys act as
// the logger's own features do.
std::vector<int32_t>* operating_reads = nullptr;

int Program(int, char**) {
  core.current_mode = kModeCw;
  cw.keying_register = kCom1;
  cw.buffers[0] = "TEST";
  InstallKeyingSet(KeyingKind::kSerial);
  InstallTimer();
  ShowTxMark();
  for (;;) {
    const uint16_t k = ReadKey();
    operating_reads->push_back(cw.operating_time.load(std::memory_order_relaxed));
    const uint8_t flags = pc::BdaPeek(pc::kBdaKeyboardFlags);
    switch (k) {
      case 'Q': {  // the CQ loop on with a one-second pause, as CQCQ1 sets it
        pc::InterruptsOff off;
        cw.cq_loop_on = 1;
        cw.cq_loop_halted = 0;
        cw.cq_loop_delay = 18;
        cw.cq_pause_counter = 18 - 5;
        break;
      }
      case 'z': AbortSending(); break;
      case 's': core.current_mode = kModeSsb; break;
      case 'C': pc::BdaPoke(pc::kBdaKeyboardFlags, flags | pc::kCapsLockBit); break;
      case 'c': pc::BdaPoke(pc::kBdaKeyboardFlags, flags & ~pc::kCapsLockBit); break;
      case '#': TogglePtt(); break;
      case 'o': break;  // only the read above
      case 'q': RemoveTimer(); return 0;
      default: break;
    }
  }
}

Trace RunScript(bool sleeping) {
  ResetCoreState();
  ResetCwState();
  HarnessOptions options;
  options.sleeping_timer = sleeping;
  Harness h(options);
  Trace trace;
  operating_reads = &trace.operating;
  h.Start(Program, {"timer"});

  std::string last_screen;
  auto sample_until_ms = [&](uint64_t ms) {
    while (h.VirtualMs() < ms) {
      h.AdvanceMs(5);
      const std::string now = h.Text(71, 1, 8) + " " + static_cast<char>(h.Char(4, 18));
      if (now != last_screen) trace.screen.push_back(std::to_string(h.VirtualCycles()) + " " + now);
      last_screen = now;
    }
  };
  struct Step {
    uint64_t at_ms;
    char key;
  };
  const Step steps[] = {
      {1700, 'o'},
      {2000, 0},    // the idle stretch: no key from here
      {4000, 'o'},  // to here
      {4003, 'Q'},  {6500, 'o'}, {9000, 'z'},  // CQ calls, then stopped in the middle of one or its pause
      {9500, 's'},  {10011, 'C'}, {11000, 'o'}, {12037, 'c'},  // SSB: CapsLock keys the transmitter
      {13000, '#'}, {14000, '#'}, {15000, 'o'},
  };
  uint64_t idle_from = 0;
  for (const Step& s : steps) {
    sample_until_ms(s.at_ms);
    if (s.at_ms == 2000) idle_from = h.TimerWakes();
    if (s.at_ms == 4000) trace.idle_wakes = h.TimerWakes() - idle_from;
    if (s.key != 0) h.Key(static_cast<pc::KeyCode>(s.key));
  }
  sample_until_ms(16000);
  trace.ticks = h.FastTicks();
  h.Key('q');
  EXPECT_FALSE(h.Running());
  std::vector<int> last_value(65536, -1);
  for (const pc::harness::PortWrite& w : h.PortWrites()) {
    // What reaches the lines: the terminal passes a device only changes.
    if (last_value[w.port] == w.value) continue;
    last_value[w.port] = w.value;
    trace.lines.push_back(std::to_string(w.cycles) + " " + std::to_string(w.fast_tick) + " " + std::to_string(w.port) +
                          " " + std::to_string(w.value));
  }
  for (const pc::harness::SpeakerEvent& e : h.SpeakerEvents()) {
    trace.speaker.push_back(std::to_string(e.cycles) + " " + std::to_string(e.fast_tick) + " " +
                            std::to_string(e.frequency_hz));
  }
  operating_reads = nullptr;
  return trace;
}

TEST(TimerSleepTest, ClockOperatingTimeCqLoopAndPttFollowTheSameScheduleWhenTheTimerSleeps) {
  const Trace precise = RunScript(false);
  const Trace sleeping = RunScript(true);

  // The script did what it is meant to: the clock ran, the CQ loop queued
  // its call and raised PTT, PTT followed CapsLock and "#".
  ASSERT_GE(precise.screen.size(), 16u);
  ASSERT_GE(precise.lines.size(), 7u);
  ASSERT_EQ(precise.operating.size(), 13u);
  EXPECT_GT(precise.operating.back(), 250);

  EXPECT_EQ(sleeping.ticks, precise.ticks);
  EXPECT_EQ(sleeping.screen, precise.screen);
  EXPECT_EQ(sleeping.lines, precise.lines);
  EXPECT_EQ(sleeping.speaker, precise.speaker);
  EXPECT_EQ(sleeping.operating, precise.operating);

  // And it slept: about one wake a second while idle, where the precise
  // timer wakes for each of 400 ticks.
  EXPECT_LE(sleeping.idle_wakes, 3u);
  EXPECT_GE(sleeping.idle_wakes, 1u);
}

}  // namespace
