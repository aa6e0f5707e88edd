// The call/locator database: loading and saving CALL_LOC.DAT, the lookup and
// its hit list, learning from contacts, the search, the delete and the three
// states, run as the logger runs them, in the harness.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "formats/call_loc_record.h"
#include "formats/qso_record.h"
#include "logger/commands/setup.h"
#include "logger/core/main_screen.h"
#include "logger/database/call_database.h"
#include "logger/database/database_state.h"
#include "logger/quokalog.h"
#include "logger_fixture.h"
#include "tui/input.h"

namespace {

// One line of CALL_LOC.DAT. The band byte has one bit per band, bit b - 1 for band b: 2 is band 2
// alone, 6 is bands 2 and 3.
std::string Line(const std::string& call, const std::string& locator, uint8_t bands) {
  return MakeCallLocRecord(call, locator, bands).Text() + "\r\n";
}

// Reads the table in its stored order, so comparing the result checks the order of the records as
// well as their content.
std::vector<std::string> TableTexts() {
  std::vector<std::string> texts;
  for (int i = 0; i < DatabaseCount(); ++i) texts.push_back(database.records[static_cast<size_t>(i)].Text());
  return texts;
}

// The same record as Line makes but without the line end, for comparing with the table.
std::string Rec(const std::string& call, const std::string& locator, uint8_t bands) {
  return MakeCallLocRecord(call, locator, bands).Text();
}

class DatabaseTest : public LoggerTest {
 protected:
  // The database state is global and would otherwise carry over from the test before.
  DatabaseTest() { ResetDatabaseState(); }

  // Runs body on the program thread (the database draws and reads keys there).
  void Run(std::function<void()> body) {
    // Start returns when the body has ended or waits for a key, so a test can go on with h.Key.
    // The lambda holds its own copy of body, which may still be running after Run has returned.
    h.Start(
        [body](int, char**) {
          body();
          return 0;
        },
        {"quokalog"});
  }
};

// The values include 10, 13 and 26, which a plain text reader would take for a line end or the end
// of the file. A count of 256 shows that no line was split or dropped on loading.
TEST_F(DatabaseTest, EveryBandByteSurvivesALoadAndASave) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += Line("B" + std::to_string(b), "JO60AB", static_cast<uint8_t>(b));
  h.WriteFile("CALL_LOC.DAT", bytes);
  Run([] {
    LoadDatabase();
    SaveDatabase();
  });
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(DatabaseCount(), 256);
  EXPECT_EQ(h.ReadFile("CALL_LOC.DAT"), bytes);
}

TEST_F(DatabaseTest, AMissingFileIsCreatedEmptyAndTheTableHasItsFullCapacity) {
  Run([] { LoadDatabase(); });
  EXPECT_TRUE(h.FileExists("CALL_LOC.DAT"));
  EXPECT_EQ(h.ReadFile("CALL_LOC.DAT"), "");
  EXPECT_TRUE(database.loaded);
  EXPECT_EQ(DatabaseCapacity(), 9000);
  EXPECT_EQ(DatabaseRoomLeft(), 9000);
}

TEST_F(DatabaseTest, LinesBeyondTheCapacityAreWrittenBackAfterTheTable) {
  std::string bytes;
  // Five lines more than the table holds: S9000 to S9004 never get into it, yet must still be in
  // the file after the save.
  for (int i = 0; i < 9005; ++i) bytes += Line("S" + std::to_string(i), "JO60AB", 2);
  h.WriteFile("CALL_LOC.DAT", bytes);
  Run([] {
    LoadDatabase();
    LearnContact("S0", "JO60AB", 3);   // changes a loaded record
    LearnContact("NEW1", "JO70AA", 2);  // the table is full: not learned
    SaveDatabase();
  });
  EXPECT_EQ(DatabaseCount(), 9000);
  EXPECT_EQ(DatabaseRoomLeft(), 0);
  std::string expected = bytes;
  // The call takes 8 bytes and the locator 6, so offset 14 is the band byte of the first line.
  // Learning band 3 adds 4 to its 2, which makes 6.
  expected[14] = 6;
  EXPECT_EQ(h.ReadFile("CALL_LOC.DAT"), expected);
}

// Each case loads a file, learns the contacts in order and compares the table and the changed
// flag. A new band is added to the record with the same call and locator: 2 becomes 6 with band 3.
// Another locator gets a record of its own. Band 8 is bit 7, hence the 128 of the call cut to
// HB9XYZ/P.
TEST_F(DatabaseTest, LearningAddsStationsLocatorsAndBandsOnce) {
  struct Learn {
    const char* call;
    const char* locator;
    int band;
  };
  struct Case {
    const char* name;
    std::string file;
    std::vector<Learn> contacts;
    std::vector<std::string> table;
    bool changed;
  } cases[] = {
      {"a new station on 144 MHz", "", {{"Q1ABC", "JO60AB", 2}}, {Rec("Q1ABC", "JO60AB", 2)}, true},
      {"the same locator on 432 MHz", Line("Q1ABC", "JO60AB", 2), {{"Q1ABC", "JO60AB", 3}},
       {Rec("Q1ABC", "JO60AB", 6)}, true},
      {"another locator", Line("Q1ABC", "JO60AB", 2), {{"Q1ABC", "JO70CD", 2}},
       {Rec("Q1ABC", "JO60AB", 2), Rec("Q1ABC", "JO70CD", 2)}, true},
      {"a known band changes nothing", Line("Q1ABC", "JO60AB", 6), {{"Q1ABC", "JO60AB", 3}},
       {Rec("Q1ABC", "JO60AB", 6)}, false},
      {"the second locator of a station keeps the first",
       Line("Q1ABC", "JO60AB", 2) + Line("Q1ABC", "JO70CD", 2), {{"Q1ABC", "JO70CD", 3}, {"Q1ABC", "JO60AB", 2}},
       {Rec("Q1ABC", "JO60AB", 2), Rec("Q1ABC", "JO70CD", 6)}, true},
      {"a call with eight records is not added again",
       Line("Q1ABC", "JO60AA", 2) + Line("Q1ABC", "JO60AB", 2) + Line("Q1ABC", "JO60AC", 2) +
           Line("Q1ABC", "JO60AD", 2) + Line("Q1ABC", "JO60AE", 2) + Line("Q1ABC", "JO60AF", 2) +
           Line("Q1ABC", "JO60AG", 2) + Line("Q1ABC", "JO60AH", 2),
       {{"Q1ABC", "JO60AH", 2}, {"Q1ABC", "JO60AH", 2}},
       {Rec("Q1ABC", "JO60AA", 2), Rec("Q1ABC", "JO60AB", 2), Rec("Q1ABC", "JO60AC", 2), Rec("Q1ABC", "JO60AD", 2),
        Rec("Q1ABC", "JO60AE", 2), Rec("Q1ABC", "JO60AF", 2), Rec("Q1ABC", "JO60AG", 2), Rec("Q1ABC", "JO60AH", 2)},
       false},
      {"only a well-formed six-character locator is learned", "",
       {{"Q1ABC", "JO6", 2}, {"Q1ABC", "JO60A1", 2}, {"Q1ABC", "", 2}, {"Q1ABC", "\xFE\xFE\xFE\xFE\xFE\xFE", 2}},
       {}, false},
      {"a long call is learned cut to 8", "", {{"HB9XYZ/P9", "JN47AA", 8}}, {Rec("HB9XYZ/P", "JN47AA", 128)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The state outlives a harness, so each case has to clear it as well as start a new run.
    ResetDatabaseState();
    pc::harness::Harness run;
    run.WriteFile("CALL_LOC.DAT", c.file);
    std::vector<Learn> contacts = c.contacts;
    run.Start(
        [contacts](int, char**) {
          LoadDatabase();
          for (const Learn& l : contacts) {
            // The lookup fills the hit list first, so the final count of 0 shows that learning
            // empties it.
            LookupCall(l.call);
            LearnContact(l.call, l.locator, l.band);
          }
          return 0;
        },
        {"quokalog"});
    EXPECT_EQ(TableTexts(), c.table);
    EXPECT_EQ(database.changed, c.changed);
    EXPECT_EQ(database.hit_count, 0);  // learning empties the hit list
  }
}

TEST_F(DatabaseTest, LookupShowsEveryLocatorWithItsBandsAndDownCyclesThem) {
  // 0x06 is bands 2 and 3, shown as 144 and 432; 0x81 is bands 1 and 8, shown as 50 and 10:. The
  // G4XYZ record between the two must not be listed.
  h.WriteFile("CALL_LOC.DAT",
              Line("Q1ABC", "JO60AB", 0x06) + Line("G4XYZ", "IO91WM", 2) + Line("Q1ABC", "JO70CD", 0x81));
  std::string filled;
  std::vector<std::string> downs;
  Run([&] {
    LoadDatabase();
    filled = LookupCall("Q1ABC");
    for (int i = 0; i < 3; ++i) downs.push_back(NextHitLocator());
  });
  EXPECT_EQ(filled, "JO70CD");  // the last matching record
  // The lookup leaves the last hit as the current one, so the first Down wraps round to the first.
  EXPECT_EQ(downs, (std::vector<std::string>{"JO60AB", "JO70CD", "JO60AB"}));
  // Each band's label at column 9 + 6 (b - 1), five blanks for a band not worked.
  EXPECT_EQ(h.Text(1, 19, 56), "JO60AB         144   432" + std::string(32, ' '));
  EXPECT_EQ(h.Text(1, 20, 56), "JO70CD    50" + std::string(38, ' ') + " 10:  ");
  // The high four bits of the attribute are the background colour.
  EXPECT_EQ(h.Attr(1, 19) >> 4, 4);  // red
  EXPECT_TRUE(database.found);
}

TEST_F(DatabaseTest, FromTheSeventhHitOnEveryHitIsDrawnOnRowSeven) {
  std::string file;
  // Nine locators, JO60AA to JO60AI. The first six keep rows 19 to 24 of the screen; the seventh,
  // eighth and ninth are drawn over each other on row 25, which leaves JO60AI there and the hit
  // count at 7.
  for (int i = 0; i < 9; ++i) file += Line("Q1ABC", "JO60A" + std::string(1, static_cast<char>('A' + i)), 2);
  h.WriteFile("CALL_LOC.DAT", file);
  std::string filled, unknown;
  Run([&] {
    LoadDatabase();
    unknown = LookupCall("Q1AB");
    filled = LookupCall("Q1ABC");
  });
  EXPECT_EQ(unknown, "");  // a prefix of a call is another call
  EXPECT_EQ(filled, "JO60AI");
  EXPECT_EQ(database.hit_count, 7);
  EXPECT_EQ(h.Text(1, 24, 6), "JO60AF");
  EXPECT_EQ(h.Text(1, 25, 6), "JO60AI");
}

TEST_F(DatabaseTest, SwitchingOffSavesAChangedTableAndReleasesIt) {
  h.WriteFile("CALL_LOC.DAT", Line("Q1ABC", "JO60AB", 2));
  std::string after_off;
  // Starts at -1, so the 0 checked below must have come from the body.
  int hits_after_off = -1;
  Run([&] {
    LoadDatabase();
    LearnContact("G4XYZ", "IO91WM", 2);
    setup.database_state = kDbOff;
    SwitchDatabase(kDbOff);
    // Q1ABC is still in the file, but with the table released the lookup finds nothing.
    after_off = LookupCall("Q1ABC");
    hits_after_off = database.hit_count;
    LearnContact("OK1NEW", "JO70AA", 2);
    SaveDatabase();  // nothing: the table is released
  });
  // G4XYZ was learned before the switch and is saved by it; OK1NEW came after it and is in neither
  // the table nor the file.
  EXPECT_EQ(h.ReadFile("CALL_LOC.DAT"), Line("Q1ABC", "JO60AB", 2) + Line("G4XYZ", "IO91WM", 2));
  EXPECT_FALSE(database.loaded);
  EXPECT_FALSE(database.changed);
  EXPECT_EQ(after_off, "");
  EXPECT_EQ(hits_after_off, 0);
  EXPECT_EQ(DatabaseCount(), 0);
  // With the table released, the room left is the full capacity, although the file holds two
  // records.
  EXPECT_EQ(DatabaseRoomLeft(), 9000);
}

TEST_F(DatabaseTest, SwitchingOnReloadsTheFileAndDropsWhatWasLearnedSince) {
  h.WriteFile("CALL_LOC.DAT", Line("Q1ABC", "JO60AB", 2));
  Run([&] {
    LoadDatabase();
    LearnContact("G4XYZ", "IO91WM", 2);
    // Nothing is saved before the reload, so the unsaved G4XYZ is lost.
    SwitchDatabase(kDbOn);
  });
  EXPECT_EQ(TableTexts(), std::vector<std::string>{Rec("Q1ABC", "JO60AB", 2)});
  EXPECT_TRUE(database.changed);  // the flag is the quit's business, not the reload's
}

TEST_F(DatabaseTest, SwitchingWithoutAFileChangesNothing) {
  // LoadDatabase is not called here, as it would create the missing file and the switch would then
  // find one.
  Run([&] {
    EXPECT_FALSE(SwitchDatabase(kDbOn));
    EXPECT_FALSE(SwitchDatabase(kDbOff));
  });
  EXPECT_FALSE(h.FileExists("CALL_LOC.DAT"));
  EXPECT_FALSE(database.loaded);
}

class DatabaseSearchTest : public DatabaseTest {
 protected:
  // Returns with the search window open and waiting for its text, unless the search does not start
  // at all.
  void StartSearch(const std::string& file) {
    h.WriteFile("CALL_LOC.DAT", file);
    Run([] {
      LoadDatabase();
      SearchDatabase();
    });
  }
  // The search window's rows: screen row 3 is its first.
  std::string ResultRow(int row) const { return h.Text(46, row + 2, 30); }
};

// The text is matched without regard to case against the start of the call or of the locator.
// OK1JO6 and XG4AA hold the texts further in and are not found, and an empty text finds nothing.
// The bands are shown with band 1 on the left, so 0x86, bands 2, 3 and 8, reads 01100001.
TEST_F(DatabaseSearchTest, FindsCallAndLocatorPrefixes) {
  const std::string file = Line("G4ABC", "IO91WM", 2) + Line("OK1JO6", "JO70AA", 4) + Line("G4XYZ", "JO60AB", 0x86) +
                           Line("DL1AA", "JO62QM", 1) + Line("XG4AA", "IO80AA", 2);
  struct Case {
    const char* text;
    std::string title;
    std::vector<std::string> rows;
  } cases[] = {
      {"jo6", " 2 RECORDS FOUND ",
       {"   1 G4XYZ   JO60AB \x1A 01100001", "   2 DL1AA   JO62QM \x1A 10000000"}},
      {"G4", " 2 RECORDS FOUND ",
       {"   1 G4ABC   IO91WM \x1A 01000000", "   2 G4XYZ   JO60AB \x1A 01100001"}},
      {"", " 0 RECORDS FOUND ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ResetDatabaseState();
    // The windows are global too and must be cleared along with the database for each case.
    ResetWindows();
    pc::harness::Harness run;
    run.WriteFile("CALL_LOC.DAT", file);
    run.Start(
        [](int, char**) {
          LoadDatabase();
          SearchDatabase();
          return 0;
        },
        {"quokalog"});
    EXPECT_NE(run.Row(2).find(" SEARCH DBASE "), std::string::npos);
    run.Type(c.text);
    run.Key(key::kEnter);
    EXPECT_NE(run.Row(2).find(c.title), std::string::npos) << run.Row(2);
    EXPECT_FALSE(run.CursorVisible());
    // Rows past the last match must be blank.
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(run.Text(46, static_cast<int>(i) + 3, 30), i < c.rows.size() ? c.rows[i] : std::string(30, ' '));
    }
    run.Key(key::kEsc);
    EXPECT_FALSE(run.Running());
  }
}

TEST_F(DatabaseSearchTest, ScrollsOneRowAtATimeWithinTheMatches) {
  std::string file;
  for (int i = 1; i <= 30; ++i) file += Line("G4A" + std::to_string(i), "IO91WM", 2);
  StartSearch(file);
  h.Type("G4");
  h.Key(key::kEnter);
  EXPECT_EQ(ResultRow(1).substr(0, 12), "   1 G4A1   ");
  EXPECT_EQ(ResultRow(22).substr(0, 12), "  22 G4A22  ");
  h.Key(key::kUp);  // already at the top
  EXPECT_EQ(ResultRow(1).substr(0, 12), "   1 G4A1   ");
  // Down and PgDn both move by one row. Of the ten presses eight take effect, as the window has 22
  // rows and stops with match 30 on the last.
  for (int i = 0; i < 10; ++i) h.Key(i % 2 == 0 ? key::kDown : key::kPgDn);
  EXPECT_EQ(ResultRow(1).substr(0, 12), "   9 G4A9   ");  // 22 + 8 = 30: no further
  EXPECT_EQ(ResultRow(22).substr(0, 12), "  30 G4A30  ");
  h.Key(key::kPgUp);
  EXPECT_EQ(ResultRow(1).substr(0, 12), "   8 G4A8   ");
  h.Key('x');  // any other key redraws
  EXPECT_EQ(ResultRow(1).substr(0, 12), "   8 G4A8   ");
  h.Key(key::kEsc);
  EXPECT_FALSE(h.Running());
}

TEST_F(DatabaseSearchTest, OneHundredAndFiftyMatchesAskForAMorePreciseSearch) {
  std::string file;
  // Exactly 150 matches already bring up the message in place of the list.
  for (int i = 1; i <= 150; ++i) file += Line("G" + std::to_string(i), "IO91WM", 2);
  StartSearch(file);
  h.Type("G");
  h.Key(key::kEnter);
  EXPECT_EQ(h.Text(51, 3, 15), " Over 150 hits!");
  EXPECT_EQ(h.Text(51, 4, 22), " Your search should be");
  EXPECT_EQ(h.Text(51, 5, 16), " more precise...");
  EXPECT_NE(h.Row(2).find(" SEARCH INFO "), std::string::npos);
  h.Key('x');
  EXPECT_FALSE(h.Running());
}

TEST_F(DatabaseSearchTest, OffStateSearchesNothing) {
  setup.database_state = kDbOff;
  StartSearch(Line("G4ABC", "IO91WM", 2));
  EXPECT_FALSE(h.Running());  // no window, no key read
}

TEST_F(DatabaseTest, CtrlXDeletesTheLastRecordOnlyAfterY) {
  h.WriteFile("CALL_LOC.DAT", Line("Q1ABC", "JO60AB", 2) + Line("G4XYZ", "IO91WM", 6));
  // The two deletes wait for one key each: the first is answered with n and the second with y. The
  // save runs only after the second answer.
  Run([] {
    LoadDatabase();
    DeleteLastRecord();
    DeleteLastRecord();
    SaveDatabase();
  });
  EXPECT_NE(h.Row(21).find(" DELETE LAST DB RECORD "), std::string::npos);
  // The 2 is the record's number in the table, and the band byte 6 is shown as 01100000.
  EXPECT_EQ(h.Text(13, 22, 34), "     2  G4XYZ   IO91WM -> 01100000");
  EXPECT_EQ(h.Text(13, 23, 24), "            DELETE ? Y/N");
  EXPECT_EQ(h.CursorColumn(), 36);
  h.Key('n');
  EXPECT_EQ(DatabaseCount(), 2);
  EXPECT_FALSE(database.changed);
  h.Key('y');
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(h.ReadFile("CALL_LOC.DAT"), Line("Q1ABC", "JO60AB", 2));
}

TEST_F(DatabaseTest, CtrlXOutsideAutoUpdateAndOnAnEmptyTableDoesNothing) {
  h.WriteFile("CALL_LOC.DAT", Line("Q1ABC", "JO60AB", 2));
  Run([] {
    LoadDatabase();
    // The first delete has a record to remove but the wrong state. For the second the state is AU
    // again and the table has been released. If either asked its question, the program would still
    // be running at the end.
    setup.database_state = kDbOn;
    DeleteLastRecord();
    setup.database_state = kDbAu;
    SwitchDatabase(kDbOff);
    DeleteLastRecord();
  });
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(DatabaseTest, AFailedRewriteEndsWithTheErrorReportAndKeepsTheOldFile) {
  const std::string old = Line("Q1ABC", "JO60AB", 2);
  // The steps of a rewrite, each made to fail in turn. That the old content outlives a failed
  // write means the new one goes to another file, which takes the name only with the rename.
  for (const char* kind : {"open", "write", "fsync", "rename"}) {
    SCOPED_TRACE(kind);
    ResetDatabaseState();
    pc::harness::Harness run;
    run.WriteFile("CALL_LOC.DAT", old);
    run.Start(
        [](int, char**) {
          LoadDatabase();
          LearnContact("G4XYZ", "IO91WM", 2);
          // Holds the program between the load and the save, so that the failure set below meets
          // the file operations of the save and not those of the load.
          ReadKey();
          SaveDatabase();
          return 0;
        },
        {"quokalog"});
    // Set while the program waits for the key; the first operation of this kind after that fails
    // as if the disk were full.
    run.FailFileOp(kind, 1, ENOSPC);
    run.Key('x');
    ASSERT_FALSE(run.Running());
    EXPECT_TRUE(run.EndedByRunError());
    EXPECT_NE(run.RunErrorReport().find("CALL_LOC.DAT"), std::string::npos) << run.RunErrorReport();
    EXPECT_EQ(run.ReadFile("CALL_LOC.DAT"), old);
  }
}

}  // namespace
