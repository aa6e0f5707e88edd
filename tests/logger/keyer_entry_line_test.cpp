// The keyer from the entry line of the real logger: the send keys, buffer
// editing, keyboard CW, the speed and weight keys, the CW commands and the
// setup files, with the key line decoded back to text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyer_helpers.h"
#include "logger/commands/contest.h"
#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "logger_fixture.h"
#include "platform/keys.h"

namespace {

using keyer_test::kCom1;

// Ends the last line with CR LF too, as the logger's own files do.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// The 21 lines of a setup file. Tests change them by index: 0 is the speed, 1 the acceleration, 9
// and 10 the CQ loop and its pause. From 11 on come the ten texts, so the text of key Fn stands at
// index 10 + n and in cw.buffers[n - 1].
std::vector<std::string> DefaultSetup() {
  return {"22", "0", "1", "TRUE", "TRUE", "500", "FALSE", " 1.0000000000E+00", "600", "FALSE", "0",
          "CQ TEST %5 %5", "%2%3", "TU %5", "%5", "", "%4", "QRZ? %5", "CL?", "SRI QSO B4", "%1 %2%3 %4"};
}

// Morse from the port writes: fast ticks taken as keyer ticks (ten of every
// eleven), decoded at the default lengths.
std::string DecodeWrites(const pc::harness::Harness& h, size_t from_write = 0) {
  // A port write becomes an edge when the DTR bit changes; writes that move other bits of the
  // register are passed over. The tick is scaled to keyer time, so fast tick 110 becomes 100,
  // fractions dropped.
  std::vector<keyer_test::Edge> edges;
  // The key is taken as up at the start, so from_write must be a position recorded while nothing
  // is keyed.
  bool down = false;
  const auto& writes = h.PortWrites();
  for (size_t i = from_write; i < writes.size(); ++i) {
    if (writes[i].port != kCom1) continue;
    const bool now = (writes[i].value & keyer_test::kDtr) != 0;
    if (now == down) continue;
    down = now;
    edges.push_back({static_cast<size_t>(writes[i].fast_tick * 10 / 11), down});
  }
  // At the default 22 WPM a dot is 200 / 22 = 9 keyer ticks and a dash three times that, 27. Text
  // sent at another speed or weight needs other lengths here.
  return keyer_test::DecodeKeying(edges, 9, 27, 6, 27);
}

class KeyerEntryLineTest : public LoggerTest {
 protected:
  // The files have to be in place before StartLogger, which reads them on its way to the entry
  // line.
  void StartWithSetup(std::vector<std::string> setup = DefaultSetup()) {
    WriteParameterFile();
    h.WriteFile("DEFAULT.SET", Lines(setup));
    StartLogger();
    ASSERT_TRUE(h.Running()) << h.RunErrorReport();
  }
  // Until the queue is empty (bounded).
  void SendAll() {
    for (int i = 0; i < 400 && !cw.send_queue.empty(); ++i) h.AdvanceTicks(11);
    // Two slow ticks more, so that port writes that follow the emptying of the queue are in the
    // record as well.
    h.AdvanceTicks(22);
    ASSERT_TRUE(cw.send_queue.empty());
  }
  void Command(const std::string& text) {
    h.Type(text);
    h.Key(key::kEnter);
  }
  // A value of the status panel: panel column and row (column 1 = screen column 2).
  std::string Panel(int column, int row, int length) const { return h.Text(column + 1, row, length); }
};

// The logger starts in SSB, so F1 has to change the mode as well as send; the report becomes the
// three-figure CW one. %5 stands for the own call, which is why it appears twice in the decoded
// text.
TEST_F(KeyerEntryLineTest, F1OnTheNewLineSwitchesToCwAndCallsCq) {
  StartWithSetup();
  h.Key(key::kF1);
  EXPECT_EQ(core.current_mode, kModeCw);
  EXPECT_EQ(EntryQso().report_sent.Get(), "599");
  SendAll();
  EXPECT_EQ(DecodeWrites(h), "CQ TEST OK1QK OK1QK");
}

// Letters typed while the call is going out must still be sent with it. The figures go out
// abbreviated, 9 as N and 0 as T, so report 599 and number 001 arrive as 5NNTT1.
TEST_F(KeyerEntryLineTest, InsSendsTheExchangeAndLettersTypedAfterItFollowTheCall) {
  auto setup = DefaultSetup();
  // Index 20 is the F10 text, the one Ins sends. The marks after %1 are part of the stored text,
  // as Shift-F10 writes them.
  setup[20] = "%1#### %2%3";
  StartWithSetup(setup);
  h.Type("OK2AB");
  const size_t from = h.PortWrites().size();
  h.Key(key::kIns);
  EXPECT_EQ(core.current_mode, kModeCw);
  EXPECT_TRUE(core.ins_sent);
  // 60 fast ticks are 54 keyer ticks. The three dashes of the first letter, O, take 81 by
  // themselves, so CD is typed well before the call is finished.
  h.AdvanceTicks(60);  // the call is being keyed
  h.Type("CD");
  SendAll();
  EXPECT_EQ(DecodeWrites(h, from), "OK2ABCD 5NNTT1");
}

// By the time the text is keyed the entry line has moved on to contact 2 and is empty. %1 must
// therefore give the call of the contact just stored; index 13 is the F3 text, which '+' sends.
TEST_F(KeyerEntryLineTest, StoringWithPlusSendsTheThanksForTheStoredContact) {
  auto setup = DefaultSetup();
  setup[13] = "TU %1";
  StartWithSetup(setup);
  h.Key(key::kAltF4);  // CW
  h.Type("OK2ABC");
  h.Key(key::kEnter);
  h.Key(key::kEnter);
  h.Key(key::kEnter);
  h.Type("005");
  h.Key(key::kEnter);
  h.Type("JO60AA+");
  ASSERT_EQ(core.next_qso, 2);
  const size_t from = h.PortWrites().size();
  SendAll();
  EXPECT_EQ(DecodeWrites(h, from), "TU OK2ABC");
}

TEST_F(KeyerEntryLineTest, ShiftF10StoresTheNewTextWithCorrectionMarks) {
  StartWithSetup();
  h.Key(key::ShiftF(10));
  EXPECT_NE(h.ScreenText().find("MACRO HELP"), std::string::npos);
  EXPECT_NE(h.ScreenText().find("Current F10 text"), std::string::npos);
  h.Type("%1 tu");
  h.Key(key::kEnter);
  // The typed text is turned to capitals and the marks are put in behind %1, so the stored text is
  // longer than the typed one.
  EXPECT_EQ(cw.buffers[9], "%1#### TU");
  EXPECT_EQ(h.ScreenText().find("MACRO HELP"), std::string::npos);
  h.Key(key::ShiftF(2));
  h.Key(key::kEnter);  // empty: the old text stays
  EXPECT_EQ(cw.buffers[1], "%2%3");
}

// Esc has two meanings here, chosen by the queue: with text waiting it clears the queue and drops
// the key line, with nothing waiting it leaves the keyboard mode. The test needs both, in that
// order.
TEST_F(KeyerEntryLineTest, KeyboardCwKeysWhatIsTypedAndEscStopsThenLeaves) {
  StartWithSetup();
  h.Key(key::kAltK);
  EXPECT_NE(h.ScreenText().find("CW = KEYBOARD"), std::string::npos);
  h.Type("test");
  // No tick has run since the typing, so the whole word is still queued, in capitals.
  EXPECT_EQ(cw.send_queue, "TEST");
  h.AdvanceTicks(40);
  h.Key(key::kEsc);  // stops the keying, stays
  EXPECT_TRUE(cw.send_queue.empty());
  EXPECT_EQ(h.PortValue(kCom1) & keyer_test::kDtr, 0);
  EXPECT_NE(h.ScreenText().find("CW = KEYBOARD"), std::string::npos);
  // Sent to the end, so that the next Esc finds an empty queue.
  h.Type("E");
  SendAll();
  h.Key(key::kEsc);  // nothing queued: leaves
  EXPECT_EQ(h.ScreenText().find("CW = KEYBOARD"), std::string::npos);
  EXPECT_EQ(core.current_mode, kModeSsb);  // keyboard CW works in either mode
}

// From 22 the page keys move by 10 and the arrows by 2, held between 10 and 44: 42 + 10 stops at
// 44, and 14 - 10 stops at 10. The steps run on from one another.
TEST_F(KeyerEntryLineTest, SpeedKeysKeepTheirLimitsAndShowOnThePanel) {
  StartWithSetup();
  struct Step {
    pc::KeyCode key;
    int speed;
  } steps[] = {{key::kCtrlPgUp, 32}, {key::kCtrlPgUp, 42}, {key::kCtrlPgUp, 44}, {key::kCtrlRight, 44},
               {key::kCtrlPgDn, 34}, {key::kCtrlPgDn, 24}, {key::kCtrlPgDn, 14}, {key::kCtrlPgDn, 10},
               {key::kCtrlLeft, 10}, {key::kCtrlRight, 12}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.speed);
    h.Key(s.key);
    EXPECT_EQ(cw.speed_wpm, s.speed);
    EXPECT_EQ(Panel(46, 5, 3), std::to_string(s.speed) + " ");
    // Whole-number division: 44 WPM gives 4, 12 WPM gives 16 and 10 WPM gives 20.
    EXPECT_EQ(cw.dot_length, 200 / s.speed);
  }
  h.Key(key::CtrlF(1));
  h.Key(key::CtrlF(1));
  EXPECT_EQ(h.Text(35, 22, 22), " Dot / dash ratio    :");
  EXPECT_EQ(h.Text(35, 23, 18), "          1 : 3.25");
  // More presses than the range needs, to arrive at the lower limit. The factor counts 200 to a
  // ratio of 1, so 400 reads 1 : 2.00.
  for (int i = 0; i < 12; ++i) h.Key(key::CtrlF(2));
  EXPECT_EQ(cw.dash_factor, 400);
  EXPECT_EQ(h.Text(35, 23, 18), "          1 : 2.00");
  h.Key(key::CtrlF(3));
  EXPECT_EQ(h.Text(35, 25, 18), "          1 : 1.10");
  // One press of Ctrl-F3 led from 1.00 to 1.10. At that step six presses back reach 0.50, and the
  // other six must leave it there.
  for (int i = 0; i < 12; ++i) h.Key(key::CtrlF(4));
  EXPECT_EQ(h.Text(35, 25, 18), "          1 : 0.50");
  // The cursor is back on the entry line.
  EXPECT_EQ(h.CursorRow(), 10);
}

TEST_F(KeyerEntryLineTest, AHeldSpeedKeyDoesNotRunOn) {
  // Keys puts all five presses in the queue before the first is handled, which single Key calls
  // would not do. Taken one by one they would give 22 + 5 * 2 = 32; the bound of 26 lets at most
  // two count.
  StartWithSetup();
  // A burst of auto-repeat already queued when the first press is handled.
  h.Keys({key::kCtrlRight, key::kCtrlRight, key::kCtrlRight, key::kCtrlRight, key::kCtrlRight});
  EXPECT_LE(cw.speed_wpm, 26);
}

// The commands run on one logger and their order matters: CQCQ without a number switches the loop
// over, so its result depends on the row before. A third digit is dropped (CQCQ123 gives 12
// seconds), and a value that cannot be used leaves the old one standing.
TEST_F(KeyerEntryLineTest, CommandsSetTheKeyerAndThePanel) {
  StartWithSetup();
  struct Step {
    const char* command;
    int column, row;
    const char* shown;
  } steps[] = {
      {"CQCQ", 46, 8, "ON 3 sec."},   {"CQCQ", 46, 8, "OFF      "}, {"CQCQ5", 46, 8, "ON 5 sec."},
      {"CQCQ", 46, 8, "OFF      "},   {"CQCQ123", 46, 8, "ON 12 sec."}, {"ABBREV", 46, 6, "OFF"},
      {"ABBREV", 46, 6, "ON "},       {"SOUND800", 46, 4, "800 Hz  "}, {"SOUND", 46, 4, "OFF   "},
      {"SOUND65536", 46, 4, "OFF   "}, {"SOUND0", 46, 4, "OFF   "},   {"QRQ20", 19, 6, "20 WPM "},
      {"QRQ50", 19, 6, "38 WPM "},    {"QRQX", 19, 6, "38 WPM "},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.command);
    Command(s.command);
    // Compares as many cells as the expected text has. The blanks at the end of some texts check
    // that a longer value shown earlier has been wiped.
    EXPECT_EQ(Panel(s.column, s.row, static_cast<int>(std::string(s.shown).size())), s.shown);
    EXPECT_EQ(EntryQso().call.Get(), "");  // consumed, not logged
  }
  // From CQCQ123: 12 seconds at 18 slow ticks each.
  EXPECT_EQ(cw.cq_loop_delay, 216);
  EXPECT_EQ(cw.sidetone_on, 0);
  EXPECT_EQ(cw.sidetone_hz, 800);  // kept through SOUND, SOUND0 and the refused SOUND65536
  EXPECT_EQ(cw.acceleration_wpm, 38);
}

TEST_F(KeyerEntryLineTest, PortCommandsChooseAPortOrRefuseOne) {
  StartWithSetup();  // COM1; the harness has COM1, COM2 and LPT1
  Command("COM2");
  // The keying register is the modem control register, base 0x2F8 + 4. On LPT1 it is the control
  // register, base 0x378 + 2.
  EXPECT_EQ(cw.keying_register, 0x2FC);
  EXPECT_EQ(Panel(19, 7, 7), "COM2   ");
  Command("LPT1");
  EXPECT_EQ(cw.keying_register, 0x37A);
  EXPECT_EQ(Panel(19, 7, 9), "LPT1     ");
  // Bits 0 and 3 of the printer control register are inverted on the way to the connector, so an
  // idle line reads as 1 here.
  EXPECT_EQ(h.PortValue(0x37A) & 0x09, 0x09);  // key and PTT lines idle
  for (const char* refused : {"COM3", "COM0", "COM", "COMX", "LPT2", "LPT0"}) {
    SCOPED_TRACE(refused);
    Command(refused);
    const std::string kind = std::string(refused).substr(0, 3);
    const std::string c = std::string(refused).size() > 3 ? std::string(refused).substr(3, 1) : "";
    // The fixed words, with their blanks and the three letters of the port kind, make 14
    // characters; the one character after the kind, if there is one, adds to that. A bare COM has
    // none.
    EXPECT_EQ(h.Text(3, 25, 30).substr(0, 14 + c.size()), "  No " + kind + c + " here!");
    // A refused port must leave the chosen one, LPT1, in use.
    EXPECT_EQ(cw.keying_register, 0x37A);
  }
  // The chosen port keys.
  Command("COM1");
  h.Key(key::kF1);
  SendAll();
  EXPECT_EQ(DecodeWrites(h), "CQ TEST OK1QK OK1QK");
}

TEST_F(KeyerEntryLineTest, CtrlDAndCtrlSWriteSetupsAndCtrlLLoadsOne) {
  StartWithSetup();
  // Moves the speed away from the 22 in the file on disk, so that a saved setup can be told from
  // the old one.
  h.Key(key::kCtrlPgUp);  // 32
  h.Key(key::kCtrlD);
  EXPECT_NE(h.RowText(19).find(" START SETUP SAVED -> DEFAULT.SET "), std::string::npos) << h.RowText(19);
  EXPECT_EQ(h.ReadFile("DEFAULT.SET").substr(0, 4), "32\r\n");

  h.Key(key::kCtrlS);
  EXPECT_NE(h.ScreenText().find("SAVE SETUP"), std::string::npos);
  h.Type("john");
  h.Key(key::kEnter);
  const std::string john = h.ReadFile("JOHN.SET");
  ASSERT_FALSE(john.empty());
  size_t lines = 0;
  for (char c : john) lines += c == '\n';
  // Eleven values and ten texts, the same layout as DefaultSetup.
  EXPECT_EQ(lines, 21u);

  // Change things, then load JOHN back: B is JOHN (DEFAULT first, sorted).
  h.WriteFile("alpha.set", Lines(DefaultSetup()));
  h.Key(key::kCtrlPgDn);
  h.Key(key::kCtrlPgDn);
  ASSERT_EQ(cw.speed_wpm, 12);
  h.Key(key::kF1);  // sending while the setup is loaded
  // Long enough to begin the call, far too short to finish it, so the setup is loaded while text
  // is waiting.
  h.AdvanceTicks(30);
  ASSERT_FALSE(cw.send_queue.empty());
  h.Key(key::kCtrlL);
  const std::string screen = h.ScreenText();
  EXPECT_NE(screen.find("LOAD SETUP"), std::string::npos);
  // The list is sorted without regard to capitals: in plain byte order the small alpha would come
  // last. JOHN is therefore C, the letter typed below.
  const size_t a = screen.find("A.  alpha"), b = screen.find("B.  DEFAULT"), c = screen.find("C.  JOHN");
  EXPECT_NE(a, std::string::npos);
  EXPECT_NE(b, std::string::npos);
  EXPECT_NE(c, std::string::npos);
  h.Type("C");
  h.Key(key::kEnter);
  // 12 before the load, 32 in JOHN.SET: the value can only come from the file.
  EXPECT_EQ(cw.speed_wpm, 32);
  EXPECT_EQ(Panel(5, 8, 22), "S E T U P -   JOHN.SET");
  EXPECT_EQ(Panel(19, 7, 4), "COM1");
  EXPECT_FALSE(cw.send_queue.empty());  // the panel redrawn, the call still going out
}

TEST_F(KeyerEntryLineTest, ADamagedSetupChosenWithCtrlLIsNotLoaded) {
  StartWithSetup();
  auto bad = DefaultSetup();
  // The speed line is good and comes before the broken one. The speed staying at 22 shows that
  // nothing of a damaged file is applied, not even the lines already read.
  bad[0] = "30";
  bad[8] = "six hundred";
  h.WriteFile("BAD.SET", Lines(bad));
  h.Key(key::kCtrlL);
  EXPECT_NE(h.ScreenText().find("A.  BAD"), std::string::npos) << h.ScreenText();
  h.Type("A");
  h.Key(key::kEnter);
  EXPECT_TRUE(h.Running());
  EXPECT_EQ(cw.speed_wpm, 22);
  EXPECT_NE(h.RowText(19).find(" SETUP FILE BAD.SET IS DAMAGED - NOT LOADED "), std::string::npos) << h.ScreenText();
}

TEST_F(KeyerEntryLineTest, ASetupWithTheLoopOnStartsHaltedUntilF1) {
  auto setup = DefaultSetup();
  setup[9] = "TRUE";
  // The pause is stored in slow ticks, 18 to the second, so 36 is shown as 2 seconds.
  setup[10] = "36";
  setup[11] = "CQ";
  StartWithSetup(setup);
  EXPECT_EQ(Panel(46, 8, 9), "ON 2 sec.");
  // 100 slow ticks are more than two pauses, so a loop that ran from the start would have called
  // by now.
  h.AdvanceTicks(11 * 100);
  EXPECT_EQ(DecodeWrites(h), "");  // nothing sent yet
  h.Key(key::kF1);
  h.AdvanceTicks(11 * 120);
  // Only the first five characters count, as a later call may be cut off when the time ends.
  EXPECT_EQ(DecodeWrites(h).substr(0, 5), "CQ CQ");  // called, then again after the pause
}

// Unlike a damaged setup chosen with Ctrl-L, which is refused while the logger goes on, a damaged
// DEFAULT.SET ends the start with a run-time error that names the file.
TEST(KeyerStartup, ADamagedDefaultSetupEndsTheStartWithTheRunTimeError) {
  ResetCoreState();
  ResetCwState();
  ResetContestState();
  ResetWindows();
  pc::harness::Harness h;
  h.WriteFile("TEST.PAR", "OK1QK\r\nJO59JJ\r\nOP\r\nH\r\nP\r\nSINGLE-OP\r\n1020\r\n0\r\nAU\r\n2\r\n");
  auto bad = DefaultSetup();
  // A word where the loop pause, a number, is read.
  bad[10] = "soon";
  h.WriteFile("DEFAULT.SET", Lines(bad));
  h.Start(RunQuokalog, {"quokalog", "TEST"});
  EXPECT_FALSE(h.Running());
  EXPECT_TRUE(h.EndedByRunError());
  EXPECT_NE(h.RunErrorReport().find("DEFAULT.SET"), std::string::npos) << h.RunErrorReport();
}

TEST(KeyerStartup, SetupFilesWithGarbageLoadWithoutACrash) {
  // Missing lines are accepted here, in contrast to a word in a number's place. The third text
  // gives its length, 25, because it holds a zero byte at which a plain literal would end. The
  // last two aim at the division behind the dot length: a speed of 0, and a sum of 256, which is 0
  // in eight bits.
  const std::vector<std::string> files = {
      std::string("22\r\n0\r\n1\r\nTRUE"),                                    // cut short, no line end
      std::string("22\r\n0\r\n1\r\n") + std::string(100000, 'X') + "\r\n",   // a very long line
      std::string("22\n0\n1\nTRUE\nTRUE\n500\n\0\x1A\xFF\n", 25),            // bytes 0, 26, 255
      std::string("0\r\n0\r\n"),                                              // speed 0
      std::string("200\r\n56\r\n"),                                           // speed + acceleration 256
  };
  for (const std::string& file : files) {
    // Cut to 20 characters to keep the very long line out of a failure message.
    SCOPED_TRACE(file.substr(0, 20));
    ResetCoreState();
    ResetCwState();
    ResetContestState();
    ResetWindows();
    pc::harness::Harness h;
    h.WriteFile("TEST.PAR", "OK1QK\r\nJO59JJ\r\nOP\r\nH\r\nP\r\nSINGLE-OP\r\n1020\r\n0\r\nAU\r\n2\r\n");
    h.WriteFile("DEFAULT.SET", file);
    h.Start(RunQuokalog, {"quokalog", "TEST"});
    EXPECT_TRUE(h.Running()) << h.RunErrorReport();
    EXPECT_GT(cw.dot_length, 0);
    EXPECT_NE(cw.speed_wpm, 0);
  }
}

}  // namespace
