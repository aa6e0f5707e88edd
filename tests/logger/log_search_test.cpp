// Alt-S: the search back through the log and where it stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/database/log_search.h"
#include "logger/quokalog.h"
#include "logger_fixture.h"
#include "spine_helpers.h"

namespace {


// Number, call and locator are each searched for the text, which must be found whole:
// "G4ABC/PXYZW1" fails although it begins with the call. The text with five spaces is cut after 12
// characters to the call plus spaces and still fails, so trailing spaces count. An empty text
// matches nothing.
TEST(LogSearchMatch, NumberCallOrLocatorAnywhere) {
  const QsoRecord qso = TestContact(12, {.call = "G4ABC/P", .locator = "IO91WM", .points = 100});
  struct Case {
    const char* text;
    bool match;
  } cases[] = {{"12", true},   {"7", false},    {"G4", true},     {"ABC/", true}, {"91W", true},
               {"IO91WM", true}, {"JO6", false}, {"G4ABC/PXYZW1", false}, {"G4ABC/P     X", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SearchMatches(qso, c.text), c.match);
  }
  // Only the first 12 characters of the text count.
  EXPECT_TRUE(
      SearchMatches(TestContact(1, {.call = "AB1CDEFGHIJKLM", .locator = "JO60AA", .points = 1}), "AB1CDEFGHIJKXX"));
}

class LogSearchTest : public LoggerTest {
 protected:
  // Puts the entry line under the contacts: three contacts give row 4, and from seven on it stays
  // on row 8. When Start returns, the program is waiting in the search window for its text.
  void Search(const std::vector<QsoRecord>& contacts) {
    UseLog(contacts);
    core.entry_row = contacts.size() >= 7 ? 8 : static_cast<int>(contacts.size()) + 1;
    h.Start(
        [](int, char**) {
          LogWindowCurrent();
          SearchLog();
          return 0;
        },
        {"quokalog"});
  }
  // The nine contacts of a small log: calls with G4 at 3 and 7, locators with JO6 at 2 and 8.
  static std::vector<QsoRecord> Log() {
    const char* calls[] = {"OK1AA", "DL1BB", "G4ABC", "SP5DD", "OK5EE", "PA0FF", "MG4XY", "F6HH", "OK1II"};
    const char* locators[] = {"JO70AA", "JO62QM", "IO91WM", "KO02AA", "JO70BB", "JO21AA", "IO80AA", "JO60AB", "JN79AA"};
    std::vector<QsoRecord> log;
    for (int i = 0; i < 9; ++i) {
      log.push_back(TestContact(i + 1, {.call = calls[i], .locator = locators[i], .points = 100}));
    }
    return log;
  }
};

// The text is typed in small letters yet finds "MG4XY" at 7 and "G4ABC" at 3, so case does not
// matter and the match may lie inside the call. With nothing left above 3, the search runs up to
// contact 1 and ends, although that contact does not match.
TEST_F(LogSearchTest, StopsOnEachMatchUpwardsAndEndsOnContactOne) {
  Search(Log());  // the entry line is contact 10
  EXPECT_NE(h.Row(22).find(" SEARCH IN THE LOG "), std::string::npos);
  h.Key(key::kEnter);  // an empty text is asked for again
  EXPECT_TRUE(h.Running());
  h.Type("g4");
  h.Key(key::kEnter);
  EXPECT_EQ(core.current_qso, 7);
  EXPECT_EQ(h.CursorColumn(), 9);  // column 8 of the log window
  EXPECT_EQ(h.CursorRow(), 9 + core.entry_row);
  h.Key(key::kSpace);
  EXPECT_EQ(core.current_qso, 3);
  h.Key(key::kSpace);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(core.current_qso, 1);
  EXPECT_EQ(core.entry_row, 1);
  EXPECT_EQ(h.CursorRow(), 10);
}

// "5" stops at contact 5, where both number and call contain it, just once, and then at 4 for its
// call "SP5DD". "ZZ" has no stops and goes straight to contact 1.
TEST_F(LogSearchTest, NumbersCallsAndLocatorsEachStopTheSearch) {
  struct Case {
    const char* text;
    std::vector<int> stops;
  } cases[] = {{"JO6", {8, 2}}, {"70B", {5}}, {"5", {5, 4}}, {"ZZ", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ResetCoreState();
    ResetWindows();
    // Each text needs a fresh run, because the program ends with its search.
    pc::harness::Harness run;
    UseLog(Log());
    core.entry_row = 8;
    run.Start(
        [](int, char**) {
          LogWindowCurrent();
          SearchLog();
          return 0;
        },
        {"quokalog"});
    run.Type(c.text);
    run.Key(key::kEnter);
    for (int stop : c.stops) {
      ASSERT_TRUE(run.Running());
      EXPECT_EQ(core.current_qso, stop);
      // A key other than Esc moves on to the next match; after the last stop it ends the search.
      run.Key('x');
    }
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(core.current_qso, 1);
  }
}

// Esc is tried at both points. In the text window it leaves the position on the entry line,
// contact 10, and closes the window. On a match it keeps that contact, 9, instead of running on to
// contact 1.
TEST_F(LogSearchTest, EscStaysOnTheMatchAndInTheWindowChangesNothing) {
  Search(Log());
  h.Type("OK");
  h.Key(key::kEsc);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(core.current_qso, 10);
  EXPECT_EQ(OpenWindowCount(), 0);

  ResetCoreState();
  ResetWindows();
  pc::harness::Harness run;
  UseLog(Log());
  core.entry_row = 8;
  run.Start(
      [](int, char**) {
        LogWindowCurrent();
        SearchLog();
        return 0;
      },
      {"quokalog"});
  run.Type("OK");
  run.Key(key::kEnter);
  EXPECT_EQ(core.current_qso, 9);
  run.Key(key::kEsc);
  EXPECT_FALSE(run.Running());
  EXPECT_EQ(core.current_qso, 9);
}

// Contacts 3 and 7 would match "G4" but lie below the starting point, and the search only goes
// upwards.
TEST_F(LogSearchTest, FromContactOneItEndsAtOnce) {
  Search(Log());
  core.current_qso = 1;  // read only after the text is typed
  core.entry_row = 1;
  h.Type("G4");
  h.Key(key::kEnter);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(core.current_qso, 1);
}

}  // namespace
