// Moving the entry line through the log, the jump dialog and the two
// time/date dialogs.
#include <string>
#include <vector>

#include "formats/qso_record.h"
#include "logger/core/browse.h"
#include "logger_fixture.h"
#include "tui/utils.h"

namespace {

using namespace key;

// Contact n of these tests: call Qn, SSB, no reports, serial or locator.
QsoRecord Browsed(int n, ContactFields fields = {}) {
  // These assignments replace whatever the caller passed for the same fields; others, such as date
  // and time, pass through to the record.
  fields.call = "Q" + std::to_string(n);
  fields.locator = "";
  fields.points = 0;
  fields.serial_received = "";
  fields.report_sent = "";
  fields.report_received = "";
  return TestContact(n, fields);
}

// Contacts 1..count with calls Q1, Q2, ...; the band holds `capacity` records.
void UseLog(int count, int capacity = 60) {
  // The leading :: in the last call picks the shared helper. Without it the name would mean this
  // function, whose first argument is a count.
  std::vector<QsoRecord> contacts;
  for (int n = 1; n <= count; ++n) contacts.push_back(Browsed(n));
  ::UseLog(contacts, capacity);
}

// What a row of the log window shows: the call, or for a fresh record its
// serial ("#12"), or "" for a blank row.
std::string Shown(const pc::harness::Harness& h, int row) {
  // Row 1 of the log window is screen row 10, and the call starts in column 9. For an all-blank
  // call find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  std::string call = h.Text(9, 9 + row, 14);
  call.erase(call.find_last_not_of(' ') + 1);
  if (!call.empty()) return call;
  std::string serial = h.Text(27, 9 + row, 4);
  // Blank rows must be sorted out before std::stoi, which throws when it finds no digits. It also
  // drops leading blanks and zeros, so " 021" becomes #21.
  if (serial == "    ") return "";
  return "#" + std::to_string(std::stoi(serial));
}

std::vector<std::string> Window(const pc::harness::Harness& h) {
  std::vector<std::string> rows;
  for (int r = 1; r <= 8; ++r) rows.push_back(Shown(h, r));
  return rows;
}

std::vector<std::string> Calls(int first, int last) {
  std::vector<std::string> calls;
  for (int n = first; n <= last; ++n) calls.push_back("Q" + std::to_string(n));
  return calls;
}

// Puts a log in memory, draws the eight rows and then runs one browsing call inside the harness.
// Start comes back when the body has ended or is waiting for a key, so dialog tests type their
// keys after Run.
class BrowseTest : public LoggerTest {
 protected:
  // Runs body after a log of `count` contacts is in memory and shown from
  // contact `current` on row `row`.
  void Run(int count, int current, int row, std::function<void()> body, int capacity = 60) {
    h.Start(
        [=](int, char**) {
          UseLog(count, capacity);
          LogWindowCurrent();
          pc::ClrScr();
          core.current_qso = static_cast<uint16_t>(current);
          core.entry_row = row;
          // Row r shows contact current - row + r, which puts the current contact on its own row:
          // contact 12 on row 8 gives 5 to 12 from top to bottom.
          for (int r = 1; r <= 8; ++r) DrawLogLine(current - row + r, r);
          body();
          return 0;
        },
        {"quokalog"});
  }
};

TEST_F(BrowseTest, LineUpOnTheFirstRowRedrawsFromTheNewContact) {
  // The window first shows 9 to 16. With no row above, the contents move by one contact and the
  // entry line stays on row 1.
  Run(20, 9, 1, [] { LineUp(); });
  EXPECT_EQ(core.current_qso, 8);
  EXPECT_EQ(core.entry_row, 1);
  EXPECT_EQ(Window(h), Calls(8, 15));
}

TEST_F(BrowseTest, LineDownOnTheLastRowRedrawsUpToTheNewContact) {
  Run(20, 12, 8, [] { LineDown(); });
  EXPECT_EQ(core.current_qso, 13);
  EXPECT_EQ(core.entry_row, 8);
  EXPECT_EQ(Window(h), Calls(6, 13));
}

TEST_F(BrowseTest, PageUpFromRowEight) {
  Run(30, 20, 8, [] { PageUp(); });
  // Seven steps reach row 1 (contact 13), the eighth redraws from 12.
  EXPECT_EQ(core.current_qso, 12);
  EXPECT_EQ(core.entry_row, 1);
  EXPECT_EQ(Window(h), Calls(12, 19));
}

TEST_F(BrowseTest, PageDownStopsOnTheNewContact) {
  // The new contact is number 21, one past the 20 logged. Three steps take contact 18 on row 3 to
  // 21 on row 6, and the rest of the page is not used.
  Run(20, 18, 3, [] { PageDown(); });
  EXPECT_EQ(core.current_qso, 21);
  EXPECT_EQ(core.entry_row, 6);
}

TEST_F(BrowseTest, ScrollToEndRunsThroughOrStopsOnAKeyAndDiscardsIt) {
  // Forty steps lead from contact 1 to the new contact 41; the entry row grows only to 8, after
  // which the window scrolls.
  Run(40, 1, 1, [] { ScrollToEnd(); });
  EXPECT_EQ(core.current_qso, 41);
  EXPECT_EQ(core.entry_row, 8);
  EXPECT_EQ(Window(h).back(), "#41");
}

TEST_F(BrowseTest, ScrollStopsAtOnceOnAWaitingKey) {
  bool key_left = true;
  Run(40, 30, 5, [&] {
    // The key is waiting before the scroll begins, yet one step is still made, from 30 to 29. The
    // key is taken out of the buffer, so it cannot act as a command afterwards.
    pc::PushKey('X');
    ScrollToStart();
    key_left = pc::KeyPressed();
  });
  EXPECT_EQ(core.current_qso, 29);
  EXPECT_EQ(core.entry_row, 4);
  EXPECT_FALSE(key_left);
}

TEST_F(BrowseTest, JumpToStartAndEndNeedALongerLog) {
  // Five contacts and the new one fit into eight rows, so the jump leaves contact and row as they
  // were.
  Run(5, 6, 6, [] { JumpToStart(); });
  EXPECT_EQ(core.current_qso, 6);
  EXPECT_EQ(core.entry_row, 6);
}

TEST_F(BrowseTest, JumpToStartShowsTheFirstEight) {
  Run(20, 21, 7, [] { JumpToStart(); });
  EXPECT_EQ(core.current_qso, 1);
  EXPECT_EQ(core.entry_row, 1);
  EXPECT_EQ(Window(h), Calls(1, 8));
  EXPECT_EQ(h.CursorColumn(), 9);
  EXPECT_EQ(h.CursorRow(), 10);
}

TEST_F(BrowseTest, JumpToEndShowsTheNewContactOnRowEight) {
  Run(20, 3, 3, [] { JumpToEnd(); });
  EXPECT_EQ(core.current_qso, 21);
  EXPECT_EQ(core.entry_row, 8);
  // With the new contact 21 on row 8, row 1 holds 21 - 7 = 14.
  std::vector<std::string> expected = Calls(14, 20);
  expected.push_back("#21");
  EXPECT_EQ(Window(h), expected);
  EXPECT_EQ(h.CursorRow(), 17);
}

TEST_F(BrowseTest, RowsBeyondTheAllocatedRecordsAreBlank) {
  // Contacts 10 and 11 are fresh records within the capacity of 11; rows 3 to 8 would need 12 to
  // 17, which do not exist.
  Run(9, 10, 1, [] { RedrawLogWindow(0); }, /*capacity=*/11);
  EXPECT_EQ(Window(h), (std::vector<std::string>{"#10", "#11", "", "", "", "", "", ""}));
}

TEST_F(BrowseTest, JumpToQsoTakesOnlyALoggedNumber) {
  std::vector<int> landed;
  Run(20, 21, 7, [&] {
    for (int i = 0; i < 6; ++i) {
      JumpToQso();
      landed.push_back(core.current_qso);
    }
  });
  EXPECT_EQ(h.Text(23, 22, 19).find(" JUMP TO "), 5u);
  EXPECT_NE(h.RowText(23).find("QSO Nr : "), std::string::npos);
  // Only 12 and 20 are logged numbers. 21 is the new contact, so it is refused like 0, letters and
  // a negative number, and the position stays at 12 until 20 is entered.
  for (const char* text : {"12", "0", "21", "AB", "-3", "20"}) {
    h.Type(text);
    h.Key(kEnter);
  }
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(landed, (std::vector<int>{12, 12, 12, 12, 12, 20}));
  EXPECT_EQ(core.entry_row, 1);
  EXPECT_EQ(Shown(h, 1), "Q20");
}

TEST_F(BrowseTest, EditQsoTimeEditsInMemoryOnly) {
  Run(5, 3, 3, [] {
    EditQsoTime();  // time 1230 Enter, Esc on the date
    core.current_qso = 4;
    EditQsoTime();  // Enter, date 2412 typed, Up, Esc: nothing taken
    core.current_qso = 5;
    EditQsoTime();  // Tab to the date, 241226 Enter
  });
  EXPECT_NE(h.Row(10).find(" Q3 "), std::string::npos);
  EXPECT_NE(h.RowText(11).find("TIME : 1405"), std::string::npos);
  EXPECT_NE(h.RowText(12).find("DATE : 231226"), std::string::npos);
  // Enter takes the time at once, so the Esc that follows on the date does not undo it.
  h.Type("1230");
  h.Keys({kEnter, kEsc});
  h.Key(kEnter);
  h.Type("2412");
  // Up leaves the unfinished date for the time field, and Esc then drops it, so contact 4 keeps
  // both values.
  h.Keys({kUp, kEsc});
  h.Key(kTab);
  // Typing starts at the front of the shown date: 24 replaces the 23 of 231226, and the rest
  // stays.
  h.Type("24");
  h.Key(kEnter);
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(Qso(3).time.Get(), "1230");
  EXPECT_EQ(Qso(3).date.Get(), "231226");
  EXPECT_EQ(Qso(4).time.Get(), "1405");
  EXPECT_EQ(Qso(4).date.Get(), "231226");
  EXPECT_EQ(Qso(5).time.Get(), "1405");
  EXPECT_EQ(Qso(5).date.Get(), "241226");
  // The dialog changes only the record in memory; no band log is written.
  EXPECT_FALSE(h.FileExists("TEST.144"));
}

TEST_F(BrowseTest, ClockDialogMovesOnlyTheLoggersClock) {
  std::vector<pc::DateTime> after;
  h.Start(
      [&](int, char**) {
        LogWindowCurrent();
        for (int i = 0; i < 5; ++i) {
          ClockDialog();
          after.push_back(pc::Now());
        }
        return 0;
      },
      {"quokalog"});
  EXPECT_NE(h.Text(45, 10, 28).find(" GMT OK? "), std::string::npos);
  EXPECT_NE(h.RowText(11).find("TIME : 1405"), std::string::npos);
  EXPECT_NE(h.RowText(12).find("DATE : 231226"), std::string::npos);
  h.Keys({kEnter, kEnter});  // nothing typed: the time stays, the date is set as shown
  // The time is set by its own Enter, and Esc leaves the date at the 23rd.
  h.Type("0930");
  h.Keys({kEnter, kEsc});
  h.Key(kEnter);
  // Year 50 is the last one read as 20xx, so this gives 2050.
  h.Type("010150");
  h.Key(kEnter);
  h.Key(kEnter);
  h.Type("010199");  // above 50: the 1900s
  h.Key(kEnter);
  h.Key(kTab);
  h.Type("320150");  // no such day: the date stays
  h.Key(kEnter);
  ASSERT_FALSE(h.Running());
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[0].hour, 14);
  EXPECT_EQ(after[0].minute, 5);
  EXPECT_EQ(after[0].year, 2026);
  EXPECT_EQ(after[1].hour, 9);
  EXPECT_EQ(after[1].minute, 30);
  EXPECT_EQ(after[1].day, 23);
  EXPECT_EQ((std::vector<int>{after[2].year, after[2].month, after[2].day}), (std::vector<int>{2050, 1, 1}));
  // The plain Enter on the time field kept the 09:30 set in the previous round.
  EXPECT_EQ(after[2].hour, 9);
  EXPECT_EQ((std::vector<int>{after[3].year, after[3].month, after[3].day}), (std::vector<int>{1999, 1, 1}));
  EXPECT_EQ((std::vector<int>{after[4].year, after[4].month, after[4].day}), (std::vector<int>{1999, 1, 1}));
}

}  // namespace

namespace {

std::string LogFile(int count) {
  std::vector<QsoRecord> contacts;
  // Date and time are empty here, so these contacts differ from those of the in-memory tests only
  // in those two fields.
  for (int n = 1; n <= count; ++n) contacts.push_back(Browsed(n, {.date = "", .time = ""}));
  return BandLogBytes(contacts);
}

TEST_F(BrowseTest, BrowsingKeysInTheEntryLoop) {
  WriteParameterFile();
  h.WriteFile("TEST.144", LogFile(20));
  StartLogger();
  ASSERT_TRUE(h.Running());
  h.Key(Alt('B'));
  EXPECT_EQ(core.current_qso, 1);
  EXPECT_EQ(Window(h), Calls(1, 8));
  h.Key(Alt('0'));
  h.Type("15");
  h.Key(kEnter);
  EXPECT_EQ(core.current_qso, 15);
  EXPECT_EQ(Shown(h, 1), "Q15");
  // Contact 15 sits on row 1 after the jump, so Up redraws from 14 and the new contact 21 lands
  // exactly on row 8.
  h.Key(kUp);
  EXPECT_EQ(core.current_qso, 14);
  std::vector<std::string> expected = Calls(14, 20);
  expected.push_back("#21");
  EXPECT_EQ(Window(h), expected);
  h.Key(Alt('E'));
  EXPECT_EQ(core.current_qso, 21);
  EXPECT_EQ(core.entry_row, 8);
  EXPECT_EQ(h.CursorRow(), 17);
}

}  // namespace
