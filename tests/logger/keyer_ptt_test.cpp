// The keying routine sets on the port registers, PTT from CapsLock, "#" and
// the keyer, the TX/RX letters, and the lines released at every end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "logger/command_table.h"
#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "logger/cw/ptt.h"
#include "logger/cw/timer.h"
#include "logger_fixture.h"
#include "platform/harness.h"
#include "tui/input.h"

namespace {

using pc::harness::Harness;

constexpr uint16_t kCom1 = 0x3FC;  // modem control of the serial port at 3F8h
constexpr uint16_t kLpt1 = 0x37A;  // control register of the parallel port at 378h
constexpr uint8_t kDtr = 0x01, kRts = 0x02;

// The core and keying state are globals, so every case starts by resetting both; otherwise a
// queue, mode or keying set left by one case would reach the next.
void Reset() {
  ResetCoreState();
  ResetCwState();
}

// Each row preloads the register with the bit under test in the opposite state, runs one routine
// and compares the whole byte, so a disturbed neighbour bit shows up too. Serial lines are active
// high: key down turns 0xF0 into 0xF1. Parallel ones are active low: key down clears bit 3, 0xFF
// to 0xF7. Abort on the serial port lifts the key but leaves PTT up, 0xF3 to 0xF2; release clears
// bits 0, 1 and 3, 0xFF to 0xF4.
TEST(KeyingSets, EachRoutineChangesOnlyItsBitOfTheKeyingRegister) {
  struct Case {
    const char* name;
    KeyingKind kind;
    uint16_t reg;
    uint8_t before;
    void (*routine)();
    uint8_t after;
  } cases[] = {
      {"serial key down", KeyingKind::kSerial, kCom1, 0xF0, KeyDown, 0xF1},
      {"serial key up", KeyingKind::kSerial, kCom1, 0xF3, KeyUp, 0xF2},
      {"serial PTT on", KeyingKind::kSerial, kCom1, 0xF0, PttOn, 0xF2},
      {"serial PTT off", KeyingKind::kSerial, kCom1, 0xF3, PttOff, 0xF1},
      {"serial abort", KeyingKind::kSerial, kCom1, 0xF3, AbortSending, 0xF2},
      {"serial release", KeyingKind::kSerial, kCom1, 0xFF, ReleaseKeyingPort, 0xF4},
      {"parallel key down", KeyingKind::kParallel, kLpt1, 0xFF, KeyDown, 0xF7},
      {"parallel key up", KeyingKind::kParallel, kLpt1, 0xF0, KeyUp, 0xF8},
      {"parallel PTT on", KeyingKind::kParallel, kLpt1, 0xFF, PttOn, 0xFD},
      {"parallel PTT off", KeyingKind::kParallel, kLpt1, 0xF0, PttOff, 0xF2},
      {"parallel abort", KeyingKind::kParallel, kLpt1, 0xF0, AbortSending, 0xF9},
      {"parallel release", KeyingKind::kParallel, kLpt1, 0xF0, ReleaseKeyingPort, 0xFB},
  };
  for (const Case& c : cases) {
    Reset();
    Harness h;
    uint8_t after = 0, other_before = 0, other_after = 0;
    // The port that is not in use is read before and after the routine, so a routine writing to a
    // fixed address instead of the keying register would be caught.
    const uint16_t other = c.reg == kCom1 ? kLpt1 : kCom1;
    h.Start(
        [&](int, char**) {
          pc::PortOut(c.reg, c.before);
          other_before = pc::PortIn(other);
          cw.keying_register = c.reg;
          InstallKeyingSet(c.kind);
          c.routine();
          after = pc::PortIn(c.reg);
          other_after = pc::PortIn(other);
          return 0;
        },
        {"keying"});
    EXPECT_EQ(after, c.after) << c.name;
    EXPECT_EQ(other_after, other_before) << c.name;
  }
}

// No set is installed after the reset, so the routines have nothing to drive. The queue copy
// starts as "x" and the halted flag as 0, so the final checks can pass only if the program really
// ran and stored its results.
TEST(KeyingSets, WithoutASetNoPortIsWrittenButAbortStillEmptiesTheQueue) {
  Reset();
  Harness h;
  std::string queue = "x";
  uint8_t halted = 0;
  const uint16_t ports[] = {0x2EC, kCom1, 0x2FC, kLpt1};
  uint8_t before[4] = {}, after[4] = {};
  h.Start(
      [&](int, char**) {
        // Every port gets its own value, 0x50 to 0x53, so a stray write or a mixed-up port cannot
        // go unnoticed.
        for (int i = 0; i < 4; ++i) pc::PortOut(ports[i], before[i] = static_cast<uint8_t>(0x50 + i));
        cw.keying_register = 0x2EC;  // no port of this machine
        AppendToSendQueue("TEST");
        // AbortSending runs last, after the five line routines have been called with "TEST" still
        // queued.
        for (auto routine : {KeyDown, KeyUp, PttOn, PttOff, ReleaseKeyingPort, AbortSending}) routine();
        for (int i = 0; i < 4; ++i) after[i] = pc::PortIn(ports[i]);
        queue = cw.send_queue;
        halted = cw.cq_loop_halted;
        return 0;
      },
      {"keying"});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << std::hex << ports[i];
  EXPECT_EQ(queue, "");
  EXPECT_EQ(halted, 1);
}

TEST(KeyingSets, ElementLengthsFollowSpeedDashFactorAndRatio) {
  struct Case {
    int speed;
    uint16_t dash_factor;
    double ratio;
    uint16_t dot, dash, element_space;
  } cases[] = {
      {22, 600, 1.0, 9, 27, 6},
      {10, 600, 1.0, 20, 60, 14},
      {44, 1200, 1.0, 4, 27, 3},
      {22, 600, 2.0, 9, 27, 13},
      {0, 600, 1.0, 200, 600, 140},  // never passed; taken as 1, no division by zero
  };
  for (const Case& c : cases) {
    Reset();
    cw.dash_factor = c.dash_factor;
    cw.dot_space_ratio = c.ratio;
    SetElementLengths(c.speed);
    EXPECT_EQ(cw.dot_length, c.dot) << c.speed;
    EXPECT_EQ(cw.dash_length, c.dash) << c.speed;
    EXPECT_EQ(cw.element_space, c.element_space) << c.speed;
    EXPECT_EQ(cw.letter_space, c.dash) << c.speed;
  }
}

// A timer running on COM1 with the serial set; keys drive the foreground.
class PttTest : public ::testing::Test {
 protected:
  PttTest() { Reset(); }

  // Runs a small foreground program that turns each key into one action, so a test can interleave
  // actions with timer ticks. Mode, register and keying set are in place before InstallTimer,
  // because the ticks rely on them from the start.
  void StartKeyer(int mode) {
    h.Start(
        [this, mode](int, char**) {
          core.current_mode = static_cast<uint8_t>(mode);
          cw.keying_register = kCom1;
          InstallKeyingSet(KeyingKind::kSerial);
          InstallTimer();
          ShowTxMark();
          for (;;) {
            uint16_t k = ReadKey();
            // The flags are read afresh for each key and only the CapsLock bit is changed, which
            // leaves the other keyboard flags as they were.
            uint8_t flags = pc::BdaPeek(pc::kBdaKeyboardFlags);
            switch (k) {
              case 'C': pc::BdaPoke(pc::kBdaKeyboardFlags, flags | pc::kCapsLockBit); break;
              case 'c': pc::BdaPoke(pc::kBdaKeyboardFlags, flags & ~pc::kCapsLockBit); break;
              case '#': TogglePtt(); break;
              case 'L': RunCommand("CAPSLOCK"); break;
              case 'a': AppendToSendQueue("TTTTT"); break;
              case 'z': AbortSending(); break;
              // Marks the first cell of the TX/RX letters with a character and colour of its own,
              // so that any repaint over the open help can be seen.
              case 'h': cw.help_shown = 1; pc::PutCell(4, 18, 'H', 0x1E); break;
              // The run error ends the program here, so RemoveTimer under 'q' is not what cleans
              // up in this case.
              case 'e': pc::RunError(101, "StoreQso", "TEST.144");
              case 'q':
                RemoveTimer();
                // Read after RemoveTimer, so it holds what the removal itself left on the lines.
                lines_at_end = pc::PortIn(kCom1) & (kDtr | kRts);
                return 0;
              default: break;
            }
          }
        },
        {"ptt"});
  }

  bool Rts() const { return (h.PortValue(kCom1) & kRts) != 0; }
  bool Dtr() const { return (h.PortValue(kCom1) & kDtr) != 0; }
  void OneSlowTick() { h.AdvanceTicks(11); }

  // Starts with all bits set, so a run that never reaches the 'q' branch cannot pass for released
  // lines.
  uint8_t lines_at_end = 0xFF;
  Harness h;
};

// CapsLock keeps its state while "#" has control. The second 'C' row turns it on without effect
// and 'c' turns it off; after the second "#" it is turned on again, still without effect. That is
// why 'L' raises the line at once: CapsLock is on at that moment.
TEST_F(PttTest, InSsbPttFollowsCapsLockUntilHashTakesOverAndCapslockGivesItBack) {
  StartKeyer(kModeSsb);
  struct Step {
    char key;
    bool rts;
  } steps[] = {
      {'C', true},  {'c', false},               // CapsLock drives PTT
      {'#', true},  {'C', true}, {'c', true},   // "#" took over: CapsLock does nothing
      {'#', false}, {'C', false},
      {'L', true},  {'c', false},               // CAPSLOCK hands it back
  };
  for (const Step& s : steps) {
    h.Key(static_cast<pc::KeyCode>(s.key));
    OneSlowTick();
    EXPECT_EQ(Rts(), s.rts) << "after " << s.key;
  }
  EXPECT_FALSE(Dtr());
  h.Key('q');
}

TEST_F(PttTest, InCwTheKeyerHoldsPttWhileTheQueueHoldsAnything) {
  StartKeyer(kModeCw);
  h.Key('C');  // CapsLock has no say over the line in CW
  OneSlowTick();
  EXPECT_FALSE(Rts());
  h.Key('a');
  h.AdvanceTicks(1);  // the first keyer tick raises PTT
  EXPECT_TRUE(Rts());
  OneSlowTick();
  EXPECT_GT(cw.send_lead.load(), 0);
  // The serial abort empties the queue and lifts the key but does not touch RTS, so it is the next
  // keyer tick that has to drop PTT.
  h.Key('z');
  h.AdvanceTicks(1);  // the first keyer tick after the queue emptied drops it
  EXPECT_FALSE(Rts());
  EXPECT_FALSE(Dtr());
  OneSlowTick();
  EXPECT_EQ(cw.send_lead.load(), 0);
  h.Key('q');
}

// In CW a keyer tick with an empty queue drops PTT. Here the same tick must leave the line alone,
// or PTT held by "#" would fall during the five ticks.
TEST_F(PttTest, InSsbAnEmptyQueueLeavesPttToTheSlowTick) {
  StartKeyer(kModeSsb);
  h.Key('#');
  OneSlowTick();
  h.AdvanceTicks(5);  // keyer ticks with nothing queued
  EXPECT_TRUE(Rts());
  h.Key('q');
}

TEST_F(PttTest, TxRxLettersFollowPttAndTheQueueButNotOverTheHelp) {
  StartKeyer(kModeCw);
  h.AdvanceTicks(66);
  EXPECT_EQ(h.Text(4, 18, 2), "RX");
  h.Key('C');  // CapsLock on in CW: TX shown, though the line is released
  h.AdvanceTicks(66);
  EXPECT_EQ(h.Text(4, 18, 2), "TX");
  EXPECT_FALSE(Rts());
  h.Key('c');
  h.AdvanceTicks(66);
  EXPECT_EQ(h.Text(4, 18, 2), "RX");
  h.Key('a');
  h.AdvanceTicks(66);
  EXPECT_EQ(h.Text(4, 18, 2), "TX");
  h.Key('h');  // help open: its text stays
  h.AdvanceTicks(66);
  EXPECT_EQ(h.Char(4, 18), 'H');
  // The colour is checked as well as the letter, since a repaint could change either.
  EXPECT_EQ(h.Attr(4, 18), 0x1E);
  h.Key('q');
}

TEST_F(PttTest, RemoveTimerReleasesTheLines) {
  StartKeyer(kModeSsb);
  h.Key('#');
  OneSlowTick();
  // Asserted first, because a line that was never raised would make the check after the end
  // meaningless.
  ASSERT_TRUE(Rts());
  h.Key('q');
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(lines_at_end, 0);
}

// The program ends in the middle of sending, without passing through 'q', so the lines are read
// from the harness and not from lines_at_end.
TEST_F(PttTest, ARunErrorLeavesNothingKeyedAndTheTimerRemoved) {
  StartKeyer(kModeCw);
  h.Key('a');
  h.AdvanceTicks(1);
  ASSERT_TRUE(Rts());
  h.Key('e');
  ASSERT_FALSE(h.Running());
  EXPECT_TRUE(h.EndedByRunError());
  EXPECT_EQ(h.PortValue(kCom1) & (kDtr | kRts), 0);
  EXPECT_EQ(pc::TimerReload(), 65535u);  // the BIOS rate is back
}

// Through the logger's own entry line.
class LoggerPttTest : public LoggerTest {};

TEST_F(LoggerPttTest, HashOnTheEntryLineTogglesPttAndCapslockCommandGivesItBack) {
  WriteParameterFile();  // COM1
  StartLogger();
  ASSERT_TRUE(h.Running());
  h.AdvanceTicks(11);
  EXPECT_EQ(h.PortValue(kCom1) & kRts, 0);
  h.Key('#');
  h.AdvanceTicks(11);
  EXPECT_NE(h.PortValue(kCom1) & kRts, 0);
  h.Key('#');
  h.AdvanceTicks(11);
  EXPECT_EQ(h.PortValue(kCom1) & kRts, 0);
  // PTT is off after the second "#", and '<' raises it just as "#" does.
  h.Key('<');
  h.AdvanceTicks(11);
  EXPECT_NE(h.PortValue(kCom1) & kRts, 0);
  h.Type("CAPSLOCK");
  h.Key(key::kEnter);
  h.AdvanceTicks(11);  // CapsLock is off: the line drops
  EXPECT_EQ(h.PortValue(kCom1) & kRts, 0);
  EXPECT_EQ(h.Text(9, 10, 14), std::string(14, ' '));  // the command was not logged
}

}  // namespace
