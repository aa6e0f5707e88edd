// The help pages, the quit with and without the question, and the screen saver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/commands/help_quit.h"
#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/timer.h"
#include "logger_fixture.h"
#include "platform/harness.h"
#include "tui/input.h"
#include "tui/windows.h"

namespace {

using pc::harness::Harness;

// The help window's first text row is screen row 2; its lines start at column 7.
std::string HelpLine(const Harness& h, int row) {
  // Reads 72 cells from column 7, so columns 7 to 78. For a blank line find_last_not_of returns
  // npos, and npos + 1 wraps to 0, which gives an empty string.
  std::string text = h.Text(7, row, 72);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
std::string HelpTop(const Harness& h) { return HelpLine(h, 2); }

class HelpTest : public LoggerTest {};

TEST_F(HelpTest, PagesMoveByTwentyThreeLinesAndStopAtTheEnds) {
  // ShowHelp runs here as the whole program, without the logger around it. Running() turning false
  // at the end therefore means that Esc made it return.
  h.Start(
      [](int, char**) {
        ShowHelp();
        return 0;
      },
      {"help"});
  EXPECT_EQ(HelpTop(h), "IMPORTANT!!! - use a terminal of at least 80x25 with Alt sending Esc");
  EXPECT_EQ(h.Attr(7, 2) & 0x0F, 14);  // a line starting with a letter is yellow
  EXPECT_EQ(h.Attr(7, 5) & 0x0F, 11);  // " =====" starts with a blank: cyan
  // The shift binds tighter than the mask, so this takes bits 4 to 6 of the attribute, the
  // background: blue. The low four bits tested above are the text colour.
  EXPECT_EQ(h.Attr(7, 2) >> 4 & 0x07, 1);
  // 0x18 and 0x19 are the up and down arrows of the PC character set.
  EXPECT_NE(h.RowText(4).find("ESC,PgUp,PgDn,\x18,\x19"), std::string::npos);

  struct Step {
    pc::KeyCode key;
    const char* top;  // the text of the first line shown
  } steps[] = {
      {key::kPgDn, "temporary stop. PRINTLOG procedure creates file with the same name"},  // line 24
      {key::kPgDn, "Alt-F8,Alt-W,F11   -  wipe QSO or mark as \"unvalid\""},                // line 39
      {key::kDown, "Alt-F8,Alt-W,F11   -  wipe QSO or mark as \"unvalid\""},                // the end
      {key::kPgUp, "ADIF             -  conversion log ADIF (for AUTO IMPORT)"},          // line 16
      {key::kUp, "DBLEFT           -  DBase memory available"},
      {'x', "DBLEFT           -  DBase memory available"},                                // shown again
      {key::kPgUp, "IMPORTANT!!! - use a terminal of at least 80x25 with Alt sending Esc"},
      {key::kUp, "IMPORTANT!!! - use a terminal of at least 80x25 with Alt sending Esc"},
  };
  // The steps build on one another: an expected top line depends on where the step before left the
  // page, so a row cannot be moved or dropped alone.
  for (const Step& s : steps) {
    h.Key(s.key);
    EXPECT_EQ(HelpTop(h), s.top) << s.key;
  }
  h.Keys({key::kPgDn, key::kPgDn});
  EXPECT_EQ(HelpLine(h, 24), "Newer versions: see the project's release page");  // line 61
  h.Key(key::kEsc);
  EXPECT_FALSE(h.Running());
}

// The RX letters at column 4 of row 18 are drawn from the timer tick, so time has to pass before a
// check. 66 fast ticks are 6 slow ones. The 132 ticks under the open help give the tick ample
// chance to write over the text, which it must not do.
TEST_F(HelpTest, HelpCommandAndAltHCoverTheTxLetters) {
  WriteParameterFile();
  StartLogger();
  h.AdvanceTicks(66);
  ASSERT_EQ(h.Text(4, 18, 2), "RX");
  h.Key(key::Alt('h'));
  h.AdvanceTicks(132);
  EXPECT_NE(h.Text(4, 18, 2), "RX");  // the help text stays
  h.Key(key::kEsc);
  h.AdvanceTicks(66);
  EXPECT_EQ(h.Text(4, 18, 2), "RX");
  h.Type("HELP");
  h.Key(key::kEnter);
  EXPECT_EQ(HelpTop(h), "IMPORTANT!!! - use a terminal of at least 80x25 with Alt sending Esc");
  h.Key(key::kEsc);
  // The word HELP was typed into the CALL field; the 14 blank cells show that the command was
  // consumed and the field cleared.
  EXPECT_EQ(h.Text(9, 10, 14), std::string(14, ' '));
}

class QuitTest : public LoggerTest {
 protected:
  // Returns void because ASSERT_TRUE needs a function without a return value.
  void StartContest() {
    WriteParameterFile();
    StartLogger();
    ASSERT_TRUE(h.Running());
  }
};

// The question is drawn over the lower part of the screen, so rows 19 to 25 are kept beforehand
// and compared after each refusal. The three answers share one running logger, which also shows
// that a refusal leaves nothing behind that spoils the next question.
TEST_F(QuitTest, DecliningKeepsTheLoggerRunningWithTheCallAreaBlanked) {
  StartContest();
  std::vector<std::string> rows;
  for (int row = 19; row <= 25; ++row) rows.push_back(h.Row(row));
  for (pc::KeyCode answer : {pc::KeyCode('N'), pc::KeyCode(key::kEsc), key::kF12}) {
    h.Key(key::Alt('x'));
    EXPECT_NE(h.ScreenText().find("Are you sure ?  (Y/N)"), std::string::npos);
    h.Key(answer);
    ASSERT_TRUE(h.Running()) << answer;
    for (int row = 19; row <= 25; ++row) EXPECT_EQ(h.Row(row), rows[static_cast<size_t>(row - 19)]) << row;
    EXPECT_EQ(h.Text(9, 10, 14), std::string(14, ' ')) << answer;
    // Column 9 of row 10 is the start of the CALL field, where the next typing must land.
    EXPECT_EQ(h.CursorColumn(), 9);
    EXPECT_EQ(h.CursorRow(), 10);
  }
  h.Type("OK2AB");  // the extended key's scan code was taken with it
  EXPECT_EQ(h.Text(9, 10, 6), "OK2AB ");
  EXPECT_FALSE(h.FileExists("TEST.144"));  // nothing written on a declined quit
}

// Each answer gets a new machine and a new contest. The logger's state is global and outlives a
// harness, so it is reset first; otherwise the second round would start with the operating time
// and keyer state of the first.
TEST_F(QuitTest, ConfirmingWritesTheParameterFileAndTheBandLogThenEnds) {
  for (pc::KeyCode answer : {pc::KeyCode('Y'), pc::KeyCode('y'), pc::KeyCode(key::kEnter)}) {
    ResetCoreState();
    ResetCwState();
    ResetContestState();
    ResetWindows();
    Harness run;
    run.WriteFile("TEST.PAR", "OK1QK\r\nJO59JJ\r\nOP\r\nH\r\nP\r\nSINGLE-OP\r\n1020\r\n0\r\nON\r\n2\r\n");
    run.Start(RunQuokalog, {"quokalog", "TEST"});
    run.AdvanceTicks(11 * 100);  // 100 slow ticks of operating time
    run.Key('#');
    // One slow tick is 11 fast ones. These 11 bring the operating time from 100 to 101, the number
    // expected in the parameter file below.
    run.AdvanceTicks(11);
    // 0x3FC is COM1's modem control register, bit 0 DTR and bit 1 RTS. RTS must be up before the
    // quit, or the check that both lines are down afterwards would prove nothing.
    ASSERT_NE(run.PortValue(0x3FC) & 0x02, 0);
    run.Key(key::Alt('x'));
    run.Key(answer);
    ASSERT_FALSE(run.Running()) << answer;
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_FALSE(run.EndedByRunError());
    EXPECT_EQ(run.ReadFile("TEST.PAR"), "OK1QK\r\nJO59JJ\r\nOP\r\nH\r\nP\r\nSINGLE-OP\r\n1020\r\n101\r\nON\r\n2\r\n");
    EXPECT_TRUE(run.FileExists("TEST.144"));
    EXPECT_EQ(run.PortValue(0x3FC) & 0x03, 0);  // nothing left keyed
    // With the PC timer's input clock of about 1.193 MHz, a reload of 65535 gives about 18.2 ticks
    // a second, the usual system rate, so the faster keyer rate does not outlive the program.
    EXPECT_EQ(pc::TimerReload(), 65535u);
  }
}

// Ten slow ticks and one more after '#' give the 11 in the expected file. The '#' leaves a line
// raised, so that its release on termination can be seen.
TEST_F(QuitTest, TerminationWritesLikeAConfirmedQuitWithoutTheQuestion) {
  StartContest();
  h.AdvanceTicks(11 * 10);
  h.Key('#');
  h.AdvanceTicks(11);
  h.Terminate();
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 0);
  EXPECT_EQ(h.ReadFile("TEST.PAR"),
            "OK1QK\r\nJO59JJ\r\nOPERATOR\r\nHOME\r\nPORTABLE\r\nSINGLE-OP\r\n1020\r\n11\r\nAU\r\n2\r\n");
  EXPECT_TRUE(h.FileExists("TEST.144"));
  EXPECT_EQ(h.PortValue(0x3FC) & 0x03, 0);
}

class ScreenSaverTest : public LoggerTest {};

TEST_F(ScreenSaverTest, BlacksOutBehindTheFallingTextAndRestoresTheScreenExactly) {
  const std::string text = "QUOKALOG ver 5.45  op.OK1QK";
  pc::KeyCode after = 0;
  std::vector<uint8_t> before(pc::kVideoBytes), restored(pc::kVideoBytes);
  int32_t time_before = 0, time_after = 0;
  h.Start(
      [&](int, char**) {
        // Fills the screen with a pattern in which neighbouring bytes differ: 1, 8, 15 and so on,
        // wrapping at 256 (byte 37 is 260, stored as 4). As 7 is odd, the pattern repeats only
        // after 256 bytes, so a restore shifted by a few cells shows up.
        for (int i = 0; i < pc::kVideoBytes; ++i) pc::VideoPoke(i, static_cast<uint8_t>(i * 7 + 1));
        for (int i = 0; i < pc::kVideoBytes; ++i) before[static_cast<size_t>(i)] = pc::VideoPeek(i);
        InstallTimer();
        cw.help_shown = 1;  // keep the TX letters out of the comparison
        time_before = cw.operating_time;
        ScreenSaver(text);
        time_after = cw.operating_time;
        // Copied before ReadKey and RemoveTimer run, so it holds what the saver itself put back.
        for (int i = 0; i < pc::kVideoBytes; ++i) restored[static_cast<size_t>(i)] = pc::VideoPeek(i);
        after = ReadKey();
        RemoveTimer();
        return 0;
      },
      {"saver"});
  ASSERT_TRUE(h.Running());
  for (int drop = 0; drop < 3; ++drop) {
    h.AdvanceMs(700);
    // Black on black everywhere but the text, which is one colour.
    std::vector<std::pair<int, int>> lit;
    // Attribute 0 is black on black. The scan goes row by row from the left, so the first cell
    // found is the start of the text.
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        if (h.Attr(column, row) != 0) lit.emplace_back(column, row);
    ASSERT_EQ(lit.size(), text.size()) << "drop " << drop;
    const int column = lit.front().first, row = lit.front().second;
    EXPECT_EQ(h.Text(column, row, static_cast<int>(text.size())), text);
    for (const auto& cell : lit) EXPECT_EQ(h.Attr(cell.first, cell.second), h.Attr(column, row));
    uint8_t colour = h.Attr(column, row);
    EXPECT_GE(colour, 1);
    EXPECT_LE(colour, 14);
  }
  h.Key('7');
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(after, '7');  // the key stays for whoever reads next
  EXPECT_EQ(time_after, time_before);
  // The clock cells are the tick's; everything else is as it was.
  for (int i = 0; i < pc::kVideoBytes; ++i) {
    // Even offsets 0x8C to 0x9A are the characters of columns 71 to 78 in row 1, eight cells.
    // Their attributes, at odd offsets, are still compared.
    if (i >= 0x8C && i <= 0x9A && i % 2 == 0) continue;
    ASSERT_EQ(restored[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << "byte " << i;
  }
}

TEST_F(ScreenSaverTest, AltMInTheLoggerStopsTheOperatingTimeAndGivesTheKeyToTheEntryLine) {
  WriteParameterFile();
  StartLogger();
  h.AdvanceTicks(66);
  std::vector<std::string> rows;
  // Starts at row 2 because row 1 holds the running clock.
  for (int row = 2; row <= 25; ++row) rows.push_back(h.Row(row));
  const int32_t operating = cw.operating_time.load();
  h.Key(key::Alt('m'));
  // Five seconds are about 90 slow ticks, enough for the operating time to move visibly if the
  // saver did not stop it.
  h.AdvanceMs(5000);
  int lit = 0;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) lit += h.Attr(column, row) != 0;
  EXPECT_EQ(lit, 27);  // "QUOKALOG ver 5.45  op.OK1QK"
  EXPECT_EQ(cw.operating_time.load(), operating);
  // One key does two things: it ends the saver and, left unread, becomes the first letter of the
  // call.
  h.Key('O');
  ASSERT_TRUE(h.Running());
  EXPECT_EQ(h.Char(9, 10), 'O');  // typed into the CALL field
  for (int row = 2; row <= 25; ++row) {
    if (row == 10 || row == 18) continue;  // the entry line and the TX letters
    EXPECT_EQ(h.Row(row), rows[static_cast<size_t>(row - 2)]) << "row " << row;
  }
  h.AdvanceTicks(11 * 10);
  EXPECT_EQ(cw.operating_time.load(), operating + 10);  // counting again
}

}  // namespace
