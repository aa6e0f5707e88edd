// The contest parameter file, the CW port it names and the new-contest dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "logger/commands/contest.h"
#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/ports.h"
#include "logger_fixture.h"
#include "platform/harness.h"
#include "tui/windows.h"

namespace {

using pc::harness::Harness;
using pc::harness::HarnessOptions;

// Ends each line with CR LF, the last one included, as the parameter file is stored.
// Lines({"OK1QK", "JO60AB"}) is 7 + 8 = 15 bytes, which is where the substr(0, 15) checks below
// get their length.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// A complete and valid TEST.PAR. The order is the file format, and the tests damage single lines
// by index: 0 call, 1 own locator, 2 operator, 3 home and 4 portable address, 5 category, 6 keying
// register in decimal (1020 is 3FCh, COM1), 7 operating time, 8 database state, 9 a further
// number.
const std::vector<std::string> kStation = {
    "OK1QK", "JO60AB", "PETR", "HOME 1", "HILL 2", "MULTI-OP", "1020", "123456", "OFF", "2"};

// Runs `body` as the program on a machine with the given ports, with TEST's
// file names bound and the port tables filled as start-up fills them.
struct ContestRun {
  explicit ContestRun(HarnessOptions options = {}) : h(options) {}

  // Can return while the program still waits for a key, as the dialog tests rely on, so the body
  // is captured by value. A body that captures a test's locals by reference must finish, or those
  // locals must outlive the run.
  void Start(std::function<void()> body) {
    h.Start(
        [body](int, char**) {
          core.contest_name = "TEST";
          core.parameter_file = "TEST.PAR";
          core.band_log_file = "TEST.144";
          // Has to come before the body: a stored keying register is kept only if it belongs to a
          // port of this machine, so reading the parameters depends on these tables.
          FillPortTables();
          body();
          return 0;
        },
        {"contest"});
  }

  // Open to the tests, which place files on the machine before Start and send keys or read the
  // screen and files after it.
  Harness h;
};

// The program keeps its state in globals that outlive a harness, so each test starts by resetting
// them. Tests that loop over several cases call Reset again for each one; otherwise values read in
// one case would show up in the next.
class ContestParamsTest : public ::testing::Test {
 protected:
  ContestParamsTest() { Reset(); }
  static void Reset() {
    ResetCoreState();
    ResetCwState();
    ResetContestState();
    ResetSetupState();
    ResetLocatorState();
    ResetWindows();
  }
};

// No line may change on the way through the globals and back: the register is written again as
// decimal 1020 although it is looked up as a port, and the category and database state come back
// as the same words.
TEST_F(ContestParamsTest, ReadThenWriteGivesTheSameFile) {
  ContestRun run;
  run.h.WriteFile("TEST.PAR", Lines(kStation));
  std::string port_name;
  run.Start([&] {
    ReadContestParameters();
    port_name = CwPortName();
    WriteContestParameters();
  });
  EXPECT_EQ(run.h.ExitCode(), 0);
  EXPECT_EQ(contest.own_call, "OK1QK");
  EXPECT_EQ(contest.contest_class, "MULTI-OP");
  EXPECT_EQ(setup.database_state, kDbOff);
  EXPECT_EQ(cw.operating_time.load(), 123456);
  EXPECT_EQ(port_name, "COM1");
  EXPECT_NE(locator_state.own_lat, 0.0);  // the own position comes from the locator
  EXPECT_EQ(run.h.ReadFile("TEST.PAR"), Lines(kStation));
}

// Text lines that are too long are cut, not refused, unlike damaged numbers. The limits are 35
// characters for the call, 255 for the home address and 12 for the category, so SINGLE-OPERATOR
// (15) loses its last three.
TEST_F(ContestParamsTest, LongTextsAreCutToTheirFields) {
  ContestRun run;
  std::vector<std::string> lines = kStation;
  lines[0] = std::string(40, 'C');
  lines[3] = std::string(300, 'H');
  lines[5] = "SINGLE-OPERATOR";
  run.h.WriteFile("TEST.PAR", Lines(lines));
  run.Start([] { ReadContestParameters(); });
  EXPECT_EQ(contest.own_call, std::string(35, 'C'));
  EXPECT_EQ(contest.home_address, std::string(255, 'H'));
  EXPECT_EQ(contest.contest_class, "SINGLE-OPERA");
}

// Covers the three numeric lines: the register (6), the operating time (7) and the last line (9).
// A line that is present but empty counts as damaged too, and so does a number of eleven digits,
// which is beyond 32 bits.
TEST_F(ContestParamsTest, ADamagedNumberLineStopsWithError106AndWritesNothing) {
  struct Case {
    size_t line;
    const char* text;
  } cases[] = {{6, "10x20"}, {7, "lots"}, {9, "two"}, {6, ""}, {7, "99999999999"}};
  for (const Case& c : cases) {
    Reset();
    ContestRun run;
    std::vector<std::string> lines = kStation;
    lines[c.line] = c.text;
    const std::string file = Lines(lines);
    run.h.WriteFile("TEST.PAR", file);
    run.Start([] {
      ReadContestParameters();
      WriteContestParameters();  // never reached
    });
    ASSERT_FALSE(run.h.Running());
    EXPECT_TRUE(run.h.EndedByRunError()) << c.text;
    EXPECT_EQ(run.h.ExitCode(), 106) << c.text;
    EXPECT_NE(run.h.RunErrorReport().find("TEST.PAR"), std::string::npos) << run.h.RunErrorReport();
    EXPECT_EQ(run.h.ReadFile("TEST.PAR"), file) << c.text;
    EXPECT_EQ(contest.own_call, "") << "nothing applied before the report: " << c.text;
  }
}

// Every distance is measured from the own locator: a file whose own locator
// is in error would score every contact from 0 N 0 E.
TEST_F(ContestParamsTest, AnOwnLocatorInErrorIsRefusedLikeADamagedFile) {
  // In turn: six blanks, nothing, one character short, a second letter beyond R (the last one for
  // a locator field), and lower case, which the file reader does not convert.
  for (const char* locator : {"      ", "", "JO60A", "JS60AB", "jo60ab"}) {
    SCOPED_TRACE(std::string("\"") + locator + "\"");
    Reset();
    ContestRun run;
    std::vector<std::string> lines = kStation;
    lines[1] = locator;
    const std::string file = Lines(lines);
    run.h.WriteFile("TEST.PAR", file);
    run.Start([] {
      ReadContestParameters();
      WriteContestParameters();  // never reached
    });
    ASSERT_FALSE(run.h.Running());
    EXPECT_TRUE(run.h.EndedByRunError());
    EXPECT_EQ(run.h.ExitCode(), 106);
    EXPECT_EQ(run.h.ReadFile("TEST.PAR"), file);
    EXPECT_EQ(contest.own_call, "");
  }
}

// A file may end early: lines that are absent leave their values as they were. That differs from a
// line that is there but empty, which stops the run when a number is expected.
TEST_F(ContestParamsTest, MissingTrailingLinesKeepTheDefaults) {
  ContestRun run;
  run.h.WriteFile("TEST.PAR", Lines({"OK1QK", "JO60AB", "PETR"}));
  std::string port_name;
  run.Start([&] {
    // Set before the read, so that the check below sees a value the reader left alone.
    setup.database_state = kDbOn;
    ReadContestParameters();
    port_name = CwPortName();
  });
  EXPECT_EQ(run.h.ExitCode(), 0);
  EXPECT_EQ(contest.operator_name, "PETR");
  EXPECT_EQ(contest.home_address, "");
  EXPECT_EQ(setup.database_state, kDbOn);
  EXPECT_EQ(cw.operating_time.load(), 0);
  // The built-in register 2ECh is no port here: parallel port 1.
  EXPECT_EQ(cw.keying_register.load(), 0x37A);
  EXPECT_EQ(port_name, "LPT1");
}

// A serial port is keyed at base + 4 and a parallel one at base + 2: 3F8h + 4 = 3FCh = 1020, 378h
// + 2 = 37Ah = 890. When the stored register matches no port, the first parallel port takes over,
// never another serial one: in the last case COM2 exists, yet 1020 does not fall back to it.
TEST_F(ContestParamsTest, StoredCwPortIsKeptOnlyWhenTheMachineHasIt) {
  struct Case {
    std::vector<uint16_t> serial, parallel;
    const char* stored;
    uint16_t reg;
    const char* name;
    KeyingKind kind;
  } cases[] = {
      {{0x3F8, 0x2F8}, {0x378}, "1020", 0x3FC, "COM1", KeyingKind::kSerial},
      {{0x3F8, 0x2F8}, {0x378}, "764", 0x2FC, "COM2", KeyingKind::kSerial},
      {{0x3F8, 0x2F8}, {0x378}, "890", 0x37A, "LPT1", KeyingKind::kParallel},
      {{}, {0x378}, "1020", 0x37A, "LPT1", KeyingKind::kParallel},
      {{0x3F8}, {0x378, 0x278}, "634", 0x27A, "LPT2", KeyingKind::kParallel},
      // No parallel port to fall back on: address 2, which no set is given.
      {{0x2F8}, {}, "1020", 0x002, "", KeyingKind::kNone},
  };
  for (const Case& c : cases) {
    Reset();
    HarnessOptions options;
    options.serial_bases = c.serial;
    options.parallel_bases = c.parallel;
    ContestRun run(options);
    std::vector<std::string> lines = kStation;
    lines[6] = c.stored;
    run.h.WriteFile("TEST.PAR", Lines(lines));
    // A value CwPortName does not return here, so that the empty name expected in the last case
    // cannot come from a body that never ran.
    std::string name = "?";
    run.Start([&] {
      ReadContestParameters();
      name = CwPortName();
    });
    EXPECT_EQ(cw.keying_register.load(), c.reg) << c.stored << " " << c.name;
    EXPECT_EQ(name, c.name) << c.stored;
    EXPECT_EQ(cw.keying_kind.load(), c.kind) << c.stored << " " << c.name;
  }
}

// The comparison respects case and does not trim: "au" and "ON " with its trailing blank are
// neither AU nor ON.
TEST_F(ContestParamsTest, DatabaseStateLineMustMatchExactly) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"AU", kDbAu}, {"ON", kDbOn}, {"OFF", kDbOff}, {"au", kDbOff}, {"ON ", kDbOff}, {"", kDbOff}};
  for (const Case& c : cases) {
    Reset();
    ContestRun run;
    std::vector<std::string> lines = kStation;
    lines[8] = c.text;
    run.h.WriteFile("TEST.PAR", Lines(lines));
    run.Start([] {
      // Starting from kDbOff, AU and ON have to change the state, while the other texts must end
      // at kDbOff.
      setup.database_state = kDbOff;
      ReadContestParameters();
    });
    EXPECT_EQ(setup.database_state, c.expected) << '"' << c.text << '"';
  }
}

// The dialog as start-up runs it, up to the written files.
class NewContestTest : public ContestParamsTest {
 protected:
  // Returns with the dialog waiting in the call field. Files the dialog should find, such as an
  // existing DEFAULT.SET, have to be written before this call.
  void StartDialog() {
    run.Start([] { NewContestDialog(); });
  }
  // Built after the base class constructor has reset the globals, with the harness's default
  // ports: COM1, COM2 and LPT1.
  ContestRun run;
};

TEST_F(NewContestTest, AcceptedDialogWritesTheParameterFileAndTheStartSetup) {
  StartDialog();
  EXPECT_NE(run.h.ScreenText().find("FILE NAME  :  TEST.144  &  TEST.PAR"), std::string::npos);
  run.h.Key(key::kEnter);  // an empty call is not left with Enter
  run.h.Type("OK1QK");
  run.h.Key(key::kEnter);
  // Too short, then a field letter beyond R, then a subsquare letter beyond X. Each refusal also
  // empties the field, so the next text is typed into blanks and needs no deleting.
  for (const char* bad : {"JO6", "JS60AB", "JO60AZ"}) {
    run.h.Type(bad);
    run.h.Key(key::kEnter);
    EXPECT_EQ(run.h.Text(26, 7, 6), "      ") << bad;  // refused and emptied
  }
  run.h.Type("JO60AB");
  run.h.Key(key::kEnter);
  run.h.Type("PETR");
  run.h.Key(key::kEnter);
  run.h.Type("HOME");
  run.h.Key(key::kEnter);
  run.h.Type("HILL");
  run.h.Key(key::kEnter);
  // The digit only moves the choice; the Enter after it confirms. The port menu below works the
  // same way, where 3 selects LPT1 and is stored as 890 (37Ah).
  run.h.Key('2');  // MULTI-OP
  run.h.Key(key::kEnter);
  EXPECT_NE(run.h.ScreenText().find("1. COM1"), std::string::npos);
  EXPECT_NE(run.h.ScreenText().find("2. COM2"), std::string::npos);
  EXPECT_NE(run.h.ScreenText().find("3. LPT1"), std::string::npos);
  run.h.Key('3');
  run.h.Key(key::kEnter);
  EXPECT_NE(run.h.ScreenText().find("Enter to accept..."), std::string::npos);
  run.h.Key(key::kEnter);
  ASSERT_FALSE(run.h.Running());
  EXPECT_EQ(run.h.ExitCode(), 0);
  EXPECT_EQ(run.h.ReadFile("TEST.PAR"),
            Lines({"OK1QK", "JO60AB", "PETR", "HOME", "HILL", "MULTI-OP", "890", "0", "AU", "2"}));
  EXPECT_TRUE(core.new_contest);

  // This local text hides the program's global setup for the rest of the test.
  std::string setup = run.h.ReadFile("DEFAULT.SET");
  EXPECT_EQ(setup,
            Lines({"22", "0", "1", "TRUE", "TRUE", "500", "FALSE", " 1.0000000000E+00", "600", "FALSE", "0",
                   "CQ TEST %5 %5", "%2%3", "TU %5", "%5", "", "%4", "QRZ? %5", "CL?", "SRI QSO B4",
                   "%1 %2%3 %4"}));
}

// Six blanks have the right length for a locator, so a check of the length alone would let them
// through. The cursor row tells whether the field was left.
TEST_F(NewContestTest, SixBlanksAreNoOwnLocator) {
  StartDialog();
  run.h.Type("OK1QK");
  run.h.Key(key::kEnter);
  run.h.Type("      ");
  run.h.Key(key::kEnter);
  EXPECT_EQ(run.h.CursorRow(), 7);  // still in the locator field
  run.h.Type("JO60AB");
  run.h.Key(key::kEnter);
  EXPECT_EQ(run.h.CursorRow(), 9);  // on to the operator
  // One Enter each for operator, home address, portable address, category, port and the final
  // acceptance.
  run.h.Keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter});
  ASSERT_FALSE(run.h.Running());
  EXPECT_EQ(run.h.ReadFile("TEST.PAR").substr(0, 15), "OK1QK\r\nJO60AB\r\n");
}

// The address fields are 55 wide from column 26: they cover the box's right
// edge while they are edited.
TEST_F(NewContestTest, TheRightEdgeOfTheBoxStandsAgainOnceAnAddressIsLeft) {
  StartDialog();
  // Character 186 is the double vertical line of code page 437. An address field runs from column
  // 26 to 26 + 55 - 1 = 80 and so overwrites the edge in column 79.
  ASSERT_EQ(run.h.Char(79, 11), 186);
  run.h.Type("OK1QK");
  run.h.Key(key::kEnter);
  run.h.Type("JO60AB");
  run.h.Keys({key::kEnter, key::kEnter});  // into the home address
  EXPECT_EQ(run.h.CursorRow(), 11);
  run.h.Type("HOME");
  run.h.Key(key::kEnter);  // into the portable address
  // The edge in the home address row must be back as soon as that field is left, while the
  // portable address is still being edited.
  EXPECT_EQ(run.h.Char(79, 11), 186);
  run.h.Key(key::kEnter);  // on to the category menu
  for (int row = 3; row <= 21; ++row) EXPECT_EQ(run.h.Char(79, row), 186) << "row " << row;
  EXPECT_NE(run.h.ScreenText().find("QUOKALOG ver."), std::string::npos);
}

// Text that is no valid setup is used on purpose: the mere presence of the file must keep the
// dialog from writing its own. Seven Enters lead from the locator to the acceptance, taking the
// preselected row in both menus; 764 is 2FCh, COM2.
TEST_F(NewContestTest, AnExistingStartSetupIsLeftAlone) {
  run.h.WriteFile("DEFAULT.SET", "mine\r\n");
  StartDialog();
  run.h.Type("OK1QK");
  run.h.Key(key::kEnter);
  run.h.Type("JO60AB");
  run.h.Keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter});
  ASSERT_FALSE(run.h.Running());
  EXPECT_EQ(run.h.ReadFile("DEFAULT.SET"), "mine\r\n");
  // SINGLE-OP, and the preselected second port row: COM2.
  EXPECT_EQ(run.h.ReadFile("TEST.PAR"),
            Lines({"OK1QK", "JO60AB", "", "", "", "SINGLE-OP", "764", "0", "AU", "2"}));
}

TEST_F(NewContestTest, AnotherKeyThanEnterRunsTheDialogAgainWithTheTypedValues) {
  StartDialog();
  run.h.Type("OK1QK");
  run.h.Key(key::kEnter);
  run.h.Type("JO60AB");
  // One Enter fewer than in the test above, so the dialog stops at its acceptance prompt and the
  // next key decides.
  run.h.Keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter});
  run.h.Key('n');
  ASSERT_TRUE(run.h.Running());
  EXPECT_EQ(run.h.Text(26, 5, 5), "OK1QK");
  EXPECT_EQ(run.h.Text(26, 7, 6), "JO60AB");
  // Nothing is written before the acceptance, so a dialog that is run again leaves no file behind.
  EXPECT_FALSE(run.h.FileExists("TEST.PAR"));
  run.h.Key(key::kTab);  // keep the call
  run.h.Keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter});
  ASSERT_FALSE(run.h.Running());
  EXPECT_EQ(run.h.ReadFile("TEST.PAR").substr(0, 15), "OK1QK\r\nJO60AB\r\n");
}

// Leaving with Esc is a normal end with exit code 0, even with part of a call typed.
TEST_F(NewContestTest, EscInTheCallFieldEndsWithoutAnyFile) {
  StartDialog();
  run.h.Type("OK1");
  run.h.Key(key::kEsc);
  ASSERT_FALSE(run.h.Running());
  EXPECT_EQ(run.h.ExitCode(), 0);
  EXPECT_FALSE(run.h.FileExists("TEST.PAR"));
  EXPECT_FALSE(run.h.FileExists("DEFAULT.SET"));
}

// Enter holds the cursor in an empty call field but Tab does not. The locator text appearing in
// row 7, with row 5 still blank, shows that the field was really left.
TEST_F(NewContestTest, TabLeavesAnEmptyCallField) {
  StartDialog();
  run.h.Key(key::kTab);
  run.h.Type("JO60AB");  // now in the locator field
  run.h.Key(key::kEnter);
  EXPECT_EQ(run.h.Text(26, 7, 6), "JO60AB");
  EXPECT_EQ(run.h.Text(26, 5, 6), "      ");
}

// The usual preselection is the second row, which does not exist with one port. The stored
// registers are 2F8h + 4 = 764 for the lone COM2, and 2 when there is no port at all. This test
// has no fixture, so it resets the globals itself for each case.
TEST(NewContestPorts, WithASinglePortItsRowIsPreselectedAndWithNoneTheMenuIsSkipped) {
  struct Case {
    std::vector<uint16_t> serial, parallel;
    const char* stored;
  } cases[] = {{{0x2F8}, {}, "764"}, {{}, {}, "2"}};
  for (const Case& c : cases) {
    ResetCoreState();
    ResetCwState();
    ResetContestState();
    ResetWindows();
    HarnessOptions options;
    options.serial_bases = c.serial;
    options.parallel_bases = c.parallel;
    ContestRun run(options);
    run.Start([] { NewContestDialog(); });
    run.h.Type("OK1QK");
    run.h.Key(key::kEnter);
    run.h.Type("JO60AB");
    run.h.Keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter});
    // Without ports there is no menu to answer; an Enter sent here would already accept the
    // dialog, and the next one would go to a program that has ended.
    if (!c.serial.empty()) run.h.Key(key::kEnter);  // the port menu
    run.h.Key(key::kEnter);
    ASSERT_FALSE(run.h.Running()) << c.stored;
    EXPECT_EQ(run.h.ReadFile("TEST.PAR"),
              Lines({"OK1QK", "JO60AB", "", "", "", "SINGLE-OP", c.stored, "0", "AU", "2"}));
  }
}

}  // namespace

namespace {

class NewContestStartTest : public LoggerTest {};

TEST_F(NewContestStartTest, ANewNameRunsTheDialogThenTheHelpThenTheClockDialog) {
  // A name on the command line takes the place of the name prompt, and the lower-case name is
  // turned to capitals for both file names.
  StartLogger({"quokalog", "fd2026"});
  ASSERT_TRUE(h.Running());
  EXPECT_NE(h.ScreenText().find("FILE NAME  :  FD2026.144  &  FD2026.PAR"), std::string::npos);
  h.Type("OK1QK");
  h.Key(key::kEnter);
  h.Type("JO60AB");
  h.Keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter});
  // The first help page is up, and the parameter file already exists by then: it is written when
  // the dialog is accepted, not at the quit.
  EXPECT_EQ(h.Text(7, 2, 12), "IMPORTANT!!!");
  EXPECT_TRUE(h.FileExists("FD2026.PAR"));
  h.Key(key::kEsc);
  EXPECT_NE(h.ScreenText().find("GMT OK?"), std::string::npos);
}

}  // namespace

namespace {

class StatusPanelTest : public LoggerTest {};

// The panel at the built-in settings, as start-up draws it: every label and
// value at its place, white on red, the box and title, and the two cyan
// corner areas.
TEST_F(StatusPanelTest, StartUpDrawsEveryFieldAtItsPlace) {
  // With a parameter file in place the start goes on to the main screen; a new name would open the
  // new-contest dialog instead.
  WriteParameterFile();
  StartLogger();
  ASSERT_TRUE(h.Running());
  struct Field {
    int column, row;  // screen position
    const char* text;
  } fields[] = {
      {11, 2, "QUOKALOG ver 5.45"},
      {6, 4, "F I L E   -   TEST"},
      {6, 5, "C A L L   -   OK1QK"},
      {6, 6, "CW ACCEL. -   0 WPM"},
      {6, 7, "CW PORT   -   COM1"},
      {6, 8, "S E T U P -   DEFAULT.SET"},
      {34, 4, "CW TONE   -  500 Hz"},
      {34, 5, "S P E E D -  22 WPM"},
      {34, 6, "CW ABBREV -  ON "},
      {34, 7, "DBASE/CHK -  AU  / OFF"},
      {34, 8, "F1 LOOP   -  OFF"},
  };
  for (const Field& f : fields) {
    // The length comes from the expected text, so blanks inside and at the end are compared and
    // must have the panel's colour too, such as the one after ON.
    const int length = static_cast<int>(std::string(f.text).size());
    EXPECT_EQ(h.Text(f.column, f.row, length), f.text) << f.text;
    for (int column = f.column; column < f.column + length; ++column)
      EXPECT_EQ(h.Attr(column, f.row), 0x4F) << f.text << " column " << column;
  }
  // The area is red from column 2 to 60 of rows 1-8, the box in white on it.
  for (int row = 1; row <= 8; ++row) {
    // Bits 4 to 6 of an attribute are the background: 40h is red, 30h cyan, 0 black. Masking them
    // leaves the foreground free, and column 61 has to stay a black gap beside the panel.
    EXPECT_EQ(h.Attr(2, row) & 0x70, 0x40) << row;
    EXPECT_EQ(h.Attr(60, row) & 0x70, 0x40) << row;
    EXPECT_EQ(h.Attr(61, row) & 0x70, 0x00) << row;
  }
  // The upper left corner and the start of the top edge of a double-line box in code page 437; 188
  // is its lower right corner.
  EXPECT_EQ(h.Text(3, 1, 2), "\xC9\xCD");
  EXPECT_EQ(h.Char(59, 3), 188);
  for (auto [column, row] : {std::pair{3, 1}, std::pair{30, 1}, std::pair{59, 2}, std::pair{59, 3}})
    EXPECT_EQ(h.Attr(column, row), 0x4F) << column << "," << row;

  EXPECT_EQ(h.Text(62, 1, 8), "  TIME -");
  EXPECT_EQ(h.Text(62, 23, 19), "    Alt-H   HELP   ");
  EXPECT_EQ(h.Text(62, 24, 19), "    Alt-X   QUIT   ");
  // The last row holds no text but still belongs to the lower cyan area, so its blanks are checked
  // for colour below.
  EXPECT_EQ(h.Text(62, 25, 19), std::string(19, ' '));
  for (int column = 62; column <= 80; ++column) {
    for (int row : {1, 23, 24, 25}) EXPECT_EQ(h.Attr(column, row) & 0x70, 0x30) << column << "," << row;
  }
}

}  // namespace
