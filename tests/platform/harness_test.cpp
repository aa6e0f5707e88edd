// The harness hand-over, its virtual time and script, program ends, and the
// recorded machine.
#include "platform/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using pc::harness::Harness;
using pc::harness::HarnessOptions;

// Reads keys into `keys` until Esc, writing each character at the cursor.
int EchoUntilEsc(std::vector<int>* keys) {
  for (;;) {
    const uint8_t ch = pc::ReadChar();
    if (ch == 27) return 7;
    // Extended keys arrive as two reads, a 0 and then a scan code. Adding 1000 keeps them apart
    // from characters: F1 is 0 and 59, stored as 1059.
    keys->push_back(ch == 0 ? 1000 + pc::ReadChar() : ch);
    // Control characters are recorded but not echoed, so they do not disturb the row and cursor
    // checks.
    if (ch >= 32) pc::WriteChar(ch);
  }
}

TEST(HarnessTest, ProgramIdlesAtReadCharAndEndsWithItsCode) {
  Harness h;
  std::vector<int> keys;
  // Start returns once the program waits for a key or has ended, so the test can look at its state
  // without any locking.
  h.Start([&keys](int, char**) { return EchoUntilEsc(&keys); }, {"echo"});
  EXPECT_TRUE(h.Running());
  h.Type("ab");
  EXPECT_EQ(h.RowText(1), "ab");
  // Columns count from 1: after two characters the cursor stands in column 3.
  EXPECT_EQ(h.CursorColumn(), 3);
  h.Keys({key::kF12, key::F(1), key::Alt('x'), key::Ctrl('c')});
  // Ctrl-C comes through as the plain character 3 and does not break the program.
  EXPECT_EQ(keys, (std::vector<int>{'a', 'b', 1134, 1059, 1045, 3}));
  h.Key(key::kEsc);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 7);
  EXPECT_FALSE(h.EndedByRunError());
}

TEST(HarnessTest, ArgumentsReachTheProgram) {
  Harness h;
  std::vector<std::string> seen;
  h.Start(
      [&seen](int argc, char** argv) {
        for (int i = 0; i < argc; ++i) seen.push_back(argv[i]);
        // As for main, argv must end with a null pointer after the last argument; the exit code
        // carries the result out.
        return argv[argc] == nullptr ? 0 : 1;
      },
      {"quokalog", "TEST"});
  EXPECT_EQ(seen, (std::vector<std::string>{"quokalog", "TEST"}));
  EXPECT_EQ(h.ExitCode(), 0);
}

TEST(HarnessTest, PlainDelayAdvancesVirtualTimeWithoutHandingOver) {
  Harness h;
  uint64_t ticks_after_delay = 0;
  h.Start(
      [&](int, char**) {
        // No key check comes before this delay, so it runs to its end inside Start instead of
        // handing over to the test.
        pc::DelayMs(1000);
        ticks_after_delay = pc::FastTickCount();
        // Keeps the program alive, so that Running and the clock can be checked after the delay.
        pc::ReadChar();
        return 0;
      },
      {"t"});
  // 1193182 cycles at the BIOS reload of 65536: 18 ticks.
  EXPECT_EQ(ticks_after_delay, 18u);
  EXPECT_EQ(h.VirtualMs(), 1000u);
  EXPECT_TRUE(h.Running());
}

TEST(HarnessTest, PollingLoopHandsOverAndAdvancesByTheScript) {
  Harness h;
  int frames = 0;
  h.Start(
      [&](int, char**) {
        // A key check followed by a delay marks a polling loop: the program stops in the delay
        // until the script supplies time or a key.
        while (!pc::KeyPressed()) {
          ++frames;
          pc::DelayMs(100);
        }
        return pc::ReadChar();
      },
      {"anim"});
  EXPECT_EQ(frames, 1);  // handed over at the first delay
  EXPECT_EQ(h.VirtualMs(), 0u);
  h.AdvanceMs(1000);
  // 1000 ms finish ten delays of 100 ms, and each starts another frame: 1 + 10 = 11.
  EXPECT_EQ(frames, 11);
  EXPECT_EQ(h.VirtualMs(), 1000u);
  // The key is seen only at the next KeyPressed, after the current delay has run from 1000 to 1100
  // ms.
  h.Key('q');
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 'q');
  EXPECT_EQ(h.VirtualMs(), 1100u);  // the delay it was in finished first
}

TEST(HarnessTest, KeyAfterMsArrivesAtItsVirtualTime) {
  Harness h;
  std::vector<uint64_t> arrival_ms;
  h.Start(
      [&](int, char**) {
        for (;;) {
          if (pc::ReadChar() == 27) return 0;
          // Despite the vector's name these are ticks, not milliseconds. At 250 ms, 298295 timer
          // cycles have passed, and divided by 65536 that gives 4 whole ticks.
          arrival_ms.push_back(pc::FastTickCount());
        }
      },
      {"t"});
  h.KeyAfterMs(250, 'a');
  EXPECT_EQ(h.VirtualMs(), 250u);
  // Relative items: each wait starts where the one before ended.
  h.AdvanceMs(100);
  h.KeyAfterMs(50, 'b');
  // 250 + 100 + 50: the wait of 50 ms starts at 350, not at the start of the program.
  EXPECT_EQ(h.VirtualMs(), 400u);
  // Tick counts at 65536 cycles a tick: 250 ms -> 4 ticks, 400 ms -> 7.
  EXPECT_EQ(arrival_ms, (std::vector<uint64_t>{4, 7}));
}

TEST(HarnessTest, AdvanceTicksRunsExactlyThatManyInterrupts) {
  Harness h;
  h.Start([](int, char**) { return pc::ReadChar(); }, {"t"});
  // The timer takes the low byte first and then the high one: 0x45 and 0x17 make 0x1745, which is
  // 5957. Swapping the writes would load another value.
  pc::PortOut(0x40, 0x45);  // reload 5957
  pc::PortOut(0x40, 0x17);
  h.AdvanceTicks(1);  // the count in progress still runs at 65536
  EXPECT_EQ(h.FastTicks(), 1u);
  h.AdvanceTicks(5);
  EXPECT_EQ(h.FastTicks(), 6u);
  // At the new reload 200 ticks take about a second, where the default would need about eleven.
  h.AdvanceTicks(200);
  EXPECT_EQ(h.FastTicks(), 206u);
  EXPECT_TRUE(h.Running());
}

TEST(HarnessTest, BusyPollingLetsTimeMoveOn) {
  Harness h;
  h.Start(
      [](int, char**) {
        // Waiting for the tick side without a delay: must not freeze.
        while (pc::FastTickCount() < 3) {
          if (pc::KeyPressed()) return 1;
        }
        return 0;
      },
      {"t"});
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 0);
  EXPECT_EQ(h.FastTicks(), 3u);
}

TEST(HarnessTest, CheckingForAKeyTwiceCostsNoTime) {
  Harness h;
  h.Start(
      [](int, char**) {
        // Two checks in a row are not yet a busy loop; a program may look twice without the clock
        // moving.
        const bool first = pc::KeyPressed();
        const bool second = pc::KeyPressed();
        return first || second ? 1 : pc::ReadChar();
      },
      {"t"});
  EXPECT_EQ(h.VirtualMs(), 0u);
  h.Key('k');
  EXPECT_EQ(h.ExitCode(), 'k');
  EXPECT_EQ(h.FastTicks(), 0u);
}

// Ends the program from inside a called function, so that the exit has to unwind more than one
// frame.
void NestedExit() { pc::ExitProgram(42); }

TEST(HarnessTest, ExitProgramUnwindsTheProgramThread) {
  Harness h;
  // Static because a member function of a local struct cannot use the automatic variables of the
  // function around it.
  static bool destroyed = false;
  // A static is initialized once per process, so a repeated run of the test needs this reset.
  destroyed = false;
  struct Guard {
    ~Guard() { destroyed = true; }
  };
  h.Start(
      [](int, char**) {
        Guard guard;
        NestedExit();
        return 0;
      },
      {"t"});
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 42);
  // The guard's destructor ran, so ExitProgram leaves by unwinding the stack, and local objects of
  // the program get cleaned up.
  EXPECT_TRUE(destroyed);
}

TEST(HarnessTest, AnEscapingExceptionStillRunsTheHooksAndReleasesTheLines) {
  Harness h;
  static bool hook_ran = false;
  hook_ran = false;
  h.Start(
      [](int, char**) -> int {
        pc::AddCleanupHook([] { hook_ran = true; });
        pc::PortOut(0x3FC, 0x03);  // DTR and RTS up: key and PTT
        throw std::runtime_error("a fault in the program");
      },
      {"t"});
  EXPECT_FALSE(h.Running());
  // An exception that escapes the program ends it with code -1 and does not reach the test.
  EXPECT_EQ(h.ExitCode(), -1);
  EXPECT_TRUE(hook_ran);
  // The program never lowered the lines itself; its end did, so a crash cannot leave the
  // transmitter keyed.
  EXPECT_EQ(h.PortValue(0x3FC), 0);
}

TEST(HarnessTest, DestructorStopsAWaitingProgram) {
  static bool destroyed = false;
  destroyed = false;
  struct Guard {
    ~Guard() { destroyed = true; }
  };
  {
    // The inner scope makes the destructor run before the checks that follow it.
    Harness h;
    h.Start(
        [](int, char**) -> int {
          Guard guard;
          // This loop has no way out of its own, so the destructor must end the wait from outside
          // and unwind the program.
          for (;;) pc::ReadChar();
        },
        {"t"});
    h.Type("xyz");
    EXPECT_TRUE(h.Running());
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
  // A fresh harness after it starts from a fresh machine.
  Harness again;
  EXPECT_EQ(again.FastTicks(), 0u);
  EXPECT_EQ(again.VirtualMs(), 0u);
  // The fresh machine starts with an empty key queue as well.
  EXPECT_FALSE(pc::KeyPressed());
}

TEST(HarnessTest, DestructorStopsAPollingProgram) {
  Harness h;
  h.Start(
      [](int, char**) -> int {
        for (;;) {
          if (pc::KeyPressed()) pc::ReadChar();
          pc::DelayMs(20);
        }
      },
      {"t"});
  // The program is left inside a delay. The rest of the test is the harness's destructor: it has
  // to stop the loop, or the test never finishes.
  h.AdvanceMs(100);
  EXPECT_TRUE(h.Running());
}

// At namespace scope so that a plain function can count its calls; each case sets it back to 0.
int termination_calls = 0;
void QuitOnTermination() {
  ++termination_calls;
  pc::ExitProgram(0);
}

// Covers both kinds of wait, in ReadChar and in a polling delay, each with and without a handler.
// The handler's ExitProgram(0) decides the code; without one it is 143, that is 128 plus 15, the
// number of SIGTERM.
TEST(HarnessTest, TerminateRunsTheHandlerAtTheNextWait) {
  struct Case {
    bool with_handler;
    bool polling;
    int expected_code;
  };
  for (const Case& c : {Case{true, false, 0}, Case{true, true, 0}, Case{false, false, 143}, Case{false, true, 143}}) {
    SCOPED_TRACE(testing::Message() << "handler " << c.with_handler << " polling " << c.polling);
    termination_calls = 0;
    Harness h;
    // Copies the two flags so that the program's lambda holds plain values and no reference to the
    // loop variable.
    const bool with_handler = c.with_handler;
    const bool polling = c.polling;
    h.Start(
        [with_handler, polling](int, char**) {
          if (with_handler) pc::SetTerminationHandler(QuitOnTermination);
          for (;;) {
            if (!polling) {
              pc::ReadChar();
            } else if (!pc::KeyPressed()) {
              pc::DelayMs(50);
            }
          }
          return 1;
        },
        {"t"});
    ASSERT_TRUE(h.Running());
    h.Terminate();
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(h.ExitCode(), c.expected_code);
    EXPECT_EQ(termination_calls, c.with_handler ? 1 : 0);
  }
}

TEST(HarnessTest, StartCanRunASecondProgramAfterTheFirstEnded) {
  Harness h;
  h.Start([](int, char**) { return 3; }, {"one"});
  EXPECT_EQ(h.ExitCode(), 3);
  // The same harness takes another program once the first has returned; no new machine is needed.
  h.Start([](int, char**) { return pc::ReadChar(); }, {"two"});
  EXPECT_TRUE(h.Running());
  h.Key('A');
  EXPECT_EQ(h.ExitCode(), 'A');
}

TEST(HarnessTest, ScreenAndCursorReadBack) {
  Harness h;
  h.Start(
      [](int, char**) {
        pc::Window(11, 6, 40, 10);
        // Positions count from the window's corner: column 11 + 3 - 1 = 13 and row 6 + 2 - 1 = 7,
        // which is where HELLO is looked for below.
        pc::GotoXY(3, 2);
        pc::SetTextAttr(0x1E);
        pc::Write("HELLO");
        // PutCell uses screen coordinates and its own attribute: cell 80,25 lies outside the
        // window, and the cursor does not move to it.
        pc::PutCell(80, 25, 0xB3, 0x4F);
        // Bit 5 of the start line switches the cursor off.
        pc::SetCursorShape(0x20, 0);
        return pc::ReadChar();
      },
      {"t"});
  EXPECT_EQ(h.Row(7).size(), 80u);
  // RowText drops the blanks at the end of the row, where Row keeps all 80 columns.
  EXPECT_EQ(h.RowText(7), std::string(12, ' ') + "HELLO");
  EXPECT_EQ(h.Text(13, 7, 5), "HELLO");
  EXPECT_EQ(h.Text(79, 7, 10), "  ");  // cut at the screen's edge
  EXPECT_EQ(h.Attr(13, 7), 0x1E);
  EXPECT_EQ(h.Char(80, 25), 0xB3);
  EXPECT_EQ(h.Attr(80, 25), 0x4F);
  // HELLO fills columns 13 to 17, so the cursor rests in 18.
  EXPECT_EQ(h.CursorColumn(), 18);
  EXPECT_EQ(h.CursorRow(), 7);
  EXPECT_FALSE(h.CursorVisible());
  const std::string screen = h.ScreenText();
  // 25 rows need 24 separators: no line feed follows the last row.
  EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 24);
  EXPECT_NE(screen.find("\n            HELLO\n"), std::string::npos);
}

TEST(HarnessTest, FreshMachineState) {
  HarnessOptions options;
  // A base of 0 is an absent port. The next one present moves up, so 3E8h lands in the second word
  // of the table, where COM2 would be.
  options.serial_bases = {0x3F8, 0, 0x3E8};
  options.parallel_bases = {0x378, 0x278};
  Harness h(options);
  const pc::ConsoleState s = pc::GetConsoleState();
  EXPECT_EQ(s.left, 1);
  EXPECT_EQ(s.top, 1);
  EXPECT_EQ(s.right, 80);
  EXPECT_EQ(s.bottom, 25);
  EXPECT_EQ(s.text_attr, 7);
  EXPECT_EQ(pc::CursorStartLine(), 6);
  EXPECT_EQ(pc::CursorEndLine(), 7);
  EXPECT_TRUE(h.CursorVisible());
  EXPECT_EQ(pc::TimerReload(), 65536u);
  // Present ports are listed contiguously; counts in the equipment byte.
  EXPECT_EQ(pc::BdaPeekWord(0x00), 0x3F8);
  EXPECT_EQ(pc::BdaPeekWord(0x02), 0x3E8);
  EXPECT_EQ(pc::BdaPeekWord(0x04), 0);
  EXPECT_EQ(pc::BdaPeekWord(0x08), 0x378);
  EXPECT_EQ(pc::BdaPeekWord(0x0A), 0x278);
  // The number of serial ports sits from bit 1 and that of parallel ports from bit 6: two of each
  // give 4 + 128 = 132.
  EXPECT_EQ(pc::BdaPeek(0x11), (2 << 1) | (2 << 6));
  EXPECT_EQ(pc::BdaPeek(pc::kBdaVideoMode), 3);
  EXPECT_EQ(pc::BdaPeekWord(pc::kBdaColumns), 80);
  EXPECT_EQ(pc::BdaPeek(pc::kBdaKeyboardFlags), 0);
  // 14:05:00 as the BIOS counts it.
  EXPECT_EQ(pc::BdaPeekDword(pc::kBdaTimerCount), 50700ull * pc::kTimerInputHz / 65536);
  EXPECT_EQ(h.RowText(1), "");
  EXPECT_EQ(h.Attr(1, 1), 7);
}

TEST(HarnessTest, VirtualClockFollowsTheStartAndTheOffset) {
  HarnessOptions options;
  options.start = {2026, 12, 31, 23, 59, 58, 0};
  Harness h(options);
  h.Start(
      [](int, char**) -> int {
        for (;;) {
          // Each pass reads two keys and tests the first for 't' and the second for 'd', so the
          // script has to send them as a pair in this order.
          if (pc::ReadChar() == 't') pc::SetTime(8, 30, 0, 0);
          if (pc::ReadChar() == 'd') pc::SetDate(2027, 2, 28);
        }
      },
      {"t"});
  // 2.5 seconds from 23:59:58 carry through the day, month and year to 00:00:00.50 on 1 January
  // 2027.
  h.AdvanceMs(2500);
  pc::DateTime now = pc::Now();
  EXPECT_EQ(now.year, 2027);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.minute, 0);
  EXPECT_EQ(now.second, 0);
  EXPECT_EQ(now.hundredths, 50);
  h.Keys({'t', 'd'});
  // 61 seconds after 08:30:00 it is 08:31:01; setting the date afterwards did not disturb the time
  // just set.
  h.AdvanceMs(61000);
  now = pc::Now();
  EXPECT_EQ(now.year, 2027);
  EXPECT_EQ(now.month, 2);
  EXPECT_EQ(now.day, 28);
  EXPECT_EQ(now.hour, 8);
  EXPECT_EQ(now.minute, 31);
  EXPECT_EQ(now.second, 1);
}

TEST(HarnessTest, ClockRefusesImpossibleValuesAndKeepsTheTimeOfDay) {
  Harness h;  // 2026-12-23 14:05:00
  // 2027 is no leap year. This call and the next three must each be refused whole, leaving date
  // and time as they were.
  pc::SetDate(2027, 2, 29);
  pc::SetDate(2026, 13, 1);
  pc::SetTime(24, 0, 0, 0);
  pc::SetTime(12, 60, 0, 0);
  pc::DateTime now = pc::Now();
  EXPECT_EQ(now.year, 2026);
  EXPECT_EQ(now.month, 12);
  EXPECT_EQ(now.day, 23);
  EXPECT_EQ(now.hour, 14);
  EXPECT_EQ(now.minute, 5);
  pc::SetDate(1951, 1, 1);  // before the Unix epoch
  now = pc::Now();
  EXPECT_EQ(now.year, 1951);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 14);
  EXPECT_EQ(now.minute, 5);
  pc::SetDate(2024, 2, 29);
  // One hundredth before midnight on a leap day, so the 10 ms below roll over to 1 March.
  pc::SetTime(23, 59, 59, 99);
  h.AdvanceMs(10);
  now = pc::Now();
  EXPECT_EQ(now.month, 3);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.second, 0);
}

TEST(HarnessTest, PortsAndSpeakerAreRecordedWithTheFastTick) {
  Harness h;  // COM1 3F8h, COM2 2F8h, LPT1 378h
  h.Start(
      [](int, char**) {
        pc::PortOut(0x3FC, 0x01);  // COM1 DTR
        pc::DelayMs(100);
        // Reads the register back and adds a bit, so the bit set before stays: 0x01 | 0x02 = 0x03.
        pc::PortOut(0x3FC, pc::PortIn(0x3FC) | 0x02);
        pc::PortOut(0x37A, 0x0A);  // LPT1 control
        pc::PortOut(0x3EC, 0x03);  // COM3 is absent: nothing to record
        pc::SpeakerTone(700);
        pc::DelayMs(100);
        pc::SpeakerOff();
        return pc::ReadChar();
      },
      {"t"});
  const auto& writes = h.PortWrites();
  // Four writes were made, but the one to the absent COM3 is not recorded.
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].fast_tick, 0u);
  EXPECT_EQ(writes[0].port, 0x3FC);
  EXPECT_EQ(writes[0].value, 0x01);
  EXPECT_EQ(writes[1].fast_tick, 1u);  // 100 ms at 65536 cycles a tick
  EXPECT_EQ(writes[1].value, 0x03);
  EXPECT_EQ(writes[2].port, 0x37A);
  EXPECT_EQ(h.PortValue(0x3FC), 0x03);
  EXPECT_EQ(h.PortValue(0x37A), 0x0A);
  EXPECT_EQ(pc::PortIn(0x3EC), 0x03);  // the register keeps its byte anyway
  ASSERT_EQ(h.SpeakerEvents().size(), 2u);
  EXPECT_EQ(h.SpeakerEvents()[0].frequency_hz, 700);
  // Switching the speaker off is recorded as an event with frequency 0.
  EXPECT_EQ(h.SpeakerEvents()[1].frequency_hz, 0);
  // 200 ms are 238636 cycles, or 3 whole ticks of 65536.
  EXPECT_EQ(h.SpeakerEvents()[1].fast_tick, 3u);
  // Ending releases every line: serial all clear, parallel to its rest state.
  h.Key(key::kEsc);
  EXPECT_EQ(h.PortValue(0x3FC), 0x00);
  EXPECT_EQ(h.PortValue(0x37A), 0x0B);
  EXPECT_EQ(h.PortValue(0x2FC), 0x00);
}

TEST(HarnessTest, WorkingDirectoryIsFreshAndRemoved) {
  std::string dir;
  {
    Harness h;
    dir = h.Dir();
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    h.WriteFile("TEST.PAR", "OK1QK\r\n");
    EXPECT_TRUE(h.FileExists("TEST.PAR"));
    // The harness looks for the exact name, while pc::FileExists below finds the same file in any
    // case.
    EXPECT_FALSE(h.FileExists("test.par"));  // exact name
    EXPECT_EQ(h.ReadFile("TEST.PAR"), "OK1QK\r\n");
    // A missing file reads as an empty string here, so FileExists is needed to tell it from an
    // empty one.
    EXPECT_EQ(h.ReadFile("MISSING"), "");
    EXPECT_EQ(h.Path("A.B"), dir + "/A.B");
    // The program's files land there too.
    EXPECT_TRUE(pc::FileExists("test.par"));
    EXPECT_TRUE(pc::WriteTextLines("OUT.TXT", {"1"}));
    EXPECT_EQ(h.ReadFile("OUT.TXT"), "1\r\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(HarnessTest, FailFileOpMakesTheNthOperationFail) {
  Harness h;
  h.FailFileOp("write", 1, ENOSPC);
  EXPECT_FALSE(pc::WriteRecordAt("TEST.144", 0, "x", 1));
  EXPECT_EQ(pc::LastIoError(), 101);
  // The fault was used up by the first write, so the same call now succeeds without any clearing.
  EXPECT_TRUE(pc::WriteRecordAt("TEST.144", 0, "x", 1));
}

TEST(HarnessTest, WithoutAProgramTheTestThreadReadsTheScript) {
  Harness h;
  // No program was started, so the keys stay queued until the test itself reads them.
  h.Type("ok");
  h.Key(key::kDown);
  EXPECT_EQ(pc::ReadChar(), 'o');
  EXPECT_EQ(pc::ReadChar(), 'k');
  // The down arrow is an extended key and takes two reads, 0 and then 80.
  EXPECT_EQ(pc::ReadChar(), 0);
  EXPECT_EQ(pc::ReadChar(), 80);
  // With the script empty and no program thread to hand over to, nothing could ever supply a key,
  // so the harness throws instead of hanging.
  EXPECT_THROW(pc::ReadChar(), std::logic_error);  // would wait forever
  h.AdvanceMs(1000);
  // Virtual time also runs without a program, at the same 18 ticks for 1000 ms.
  EXPECT_EQ(h.FastTicks(), 18u);
}

}  // namespace
