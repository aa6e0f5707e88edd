// The database, the notebook, the log search and the station commands as the
// operator meets them on the running logger: keys on the entry line, commands
// typed into the CALL field, and what reaches the files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/call_loc_record.h"
#include "formats/notebook_record.h"
#include "logger/commands/setup.h"
#include "logger/core/core_state.h"
#include "logger/database/call_database.h"
#include "logger/database/database_state.h"
#include "spine_helpers.h"

namespace {

std::string Line(const std::string& call, const std::string& locator, uint8_t bands) {
  return MakeCallLocRecord(call, locator, bands).Text() + "\r\n";
}

class DatabaseFlowTest : public spine_test::SpineTest {
 protected:
  void Start(const std::string& database_file, const std::string& state = "AU") {
    h.WriteFile("CALL_LOC.DAT", database_file);
    h.WriteFile("TEST.PAR", "OK1QK\r\nJO59JJ\r\nOPERATOR\r\nHOME\r\nPORTABLE\r\nSINGLE-OP\r\n1020\r\n0\r\n" + state +
                                "\r\n2\r\n");
    StartLogger();
    ASSERT_TRUE(h.Running()) << h.RunErrorReport();
  }
  void Command(const std::string& text) {
    h.Type(text);
    Enter();
  }
  // The status panel's value at a panel position (column 1 = screen column 2).
  std::string Panel(int column, int row, int length) const { return h.Text(column + 1, row, length); }
  std::string DbSize() const { return h.Text(74, 17, 5); }
  std::string MessageLine() const { return h.RowText(25).substr(2); }
  // A call the database knows: its locator is filled in, so Enter after the
  // serial stores the contact.
  void TypeKnownContact(const std::string& call, const std::string& serial) {
    h.Type(call);
    Enter();
    Enter();
    Enter();
    h.Type(serial);
    Enter();
  }
  // From the report-sent field (where Enter after a call leads) back to an
  // empty CALL field.
  void BackToEmptyCall() {
    h.Key(key::kTab);
    h.Keys(std::vector<pc::KeyCode>(14, key::kBackspace));
  }
};

TEST_F(DatabaseFlowTest, AKnownCallFillsTheLocatorAndDownCyclesTheOthers) {
  Start(Line("Q1ABC", "JO60AB", 2) + Line("Q1ABC", "JO70CD", 6));
  EXPECT_EQ(DbSize(), "    2");
  h.Type("q1abc");
  Enter();
  EXPECT_EQ(h.Text(1, 19, 24), "JO60AB         144      ");
  EXPECT_EQ(h.Text(1, 20, 24), "JO70CD         144   432");
  EXPECT_EQ(LogText(41, 1, 6), "JO70CD");  // the last record's locator
  EXPECT_EQ(EntryQso().locator.Get(), "JO70CD");
  Enter();
  Enter();
  h.Type("001");
  h.Key(key::kSpace);  // on to the locator without storing
  ASSERT_EQ(h.CursorColumn(), 42 + 6);
  h.Key(key::kDown);
  EXPECT_EQ(LogText(41, 1, 6), "JO60AB");
  h.Key(key::kDown);
  EXPECT_EQ(LogText(41, 1, 6), "JO70CD");
  h.Key(key::kDown);
  EXPECT_EQ(EntryQso().locator.Get(), "JO60AB");
  Enter();
  ASSERT_EQ(LogFile().size(), 1u);
  EXPECT_EQ(LogFile()[0].locator.Get(), "JO60AB");
  EXPECT_EQ(database.hit_count, 0);  // learning emptied the hit list
}

TEST_F(DatabaseFlowTest, ATypedLocatorStaysAndAPartialCheckFillsNothing) {
  Start(Line("Q1ABC", "JO60AB", 2));
  h.Type("q1a");
  h.Key(key::kAltP);  // partial check of Q1A: another call, nothing known
  h.Type("bc");
  h.Key(key::kAltP);  // Q1ABC: shown, the locator left empty
  EXPECT_EQ(h.Text(1, 19, 6), "JO60AB");
  EXPECT_EQ(EntryQso().locator.Get(), "");
  h.Keys(std::vector<pc::KeyCode>(5, key::kBackspace));
  h.Key(key::kSpace);  // an empty call: straight to the locator
  h.Type("JO70AA");
  h.Key(key::kTab);  // and back to the CALL field
  h.Type("Q1ABC");
  Enter();
  EXPECT_EQ(EntryQso().locator.Get(), "JO70AA");  // a typed locator stays
}

TEST_F(DatabaseFlowTest, StoredContactsTeachTheDatabaseWrittenAtQuit) {
  Start(Line("Q1ABC", "JO60AB", 2));
  TypeContact("G4XYZ", "001", "IO91WM");  // a new station
  EXPECT_EQ(DbSize(), "    2");
  TypeKnownContact("Q1ABC", "002");
  ASSERT_EQ(LogFile().size(), 2u);
  EXPECT_EQ(LogFile()[1].locator.Get(), "JO60AB");
  h.Key(key::Alt('3'));
  TypeKnownContact("Q1ABC", "001");  // the same station on 432 MHz
  ASSERT_EQ(LogFile("TEST.432").size(), 1u);
  h.Type("Q1ABC");
  Enter();  // a duplicate is not looked up
  EXPECT_EQ(EntryQso().locator.Get(), "");
  EXPECT_EQ(h.ReadFile("CALL_LOC.DAT"), Line("Q1ABC", "JO60AB", 2));  // nothing written before the quit
  QuitConfirmed();
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(h.ReadFile("CALL_LOC.DAT"), Line("Q1ABC", "JO60AB", 6) + Line("G4XYZ", "IO91WM", 2));
}

TEST_F(DatabaseFlowTest, OnLooksUpButLearnsNothingAndWritesNothing) {
  Start(Line("Q1ABC", "JO60AB", 2), "ON");
  EXPECT_EQ(Panel(46, 7, 3), "ON ");
  TypeContact("G4XYZ", "001", "IO91WM");
  h.Type("Q1ABC");
  Enter();
  EXPECT_EQ(EntryQso().locator.Get(), "JO60AB");
  EXPECT_EQ(DbSize(), "    1");
  QuitConfirmed();
  EXPECT_EQ(h.ReadFile("CALL_LOC.DAT"), Line("Q1ABC", "JO60AB", 2));
}

TEST_F(DatabaseFlowTest, OffLooksNothingUpAndTheKeysDoNothing) {
  Start(Line("Q1ABC", "JO60AB", 2), "OFF");
  h.Type("Q1ABC");
  Enter();
  EXPECT_EQ(EntryQso().locator.Get(), "");
  EXPECT_EQ(h.Text(1, 19, 6), "      ");
  BackToEmptyCall();
  h.Key(key::kAltD);
  EXPECT_EQ(OpenWindowCount(), 0);
  h.Key(key::kCtrlX);
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(DatabaseFlowTest, DbaseSwitchesBetweenTheThreeStates) {
  Start(Line("Q1ABC", "JO60AB", 2));
  TypeContact("G4XYZ", "001", "IO91WM");
  struct Step {
    const char* command;
    int state;
    const char* panel;
    std::string file;
    int size;
  } steps[] = {
      // DBASEON reloads the file: what was learned since the last write is gone.
      {"DBASEON", kDbOn, "ON ", Line("Q1ABC", "JO60AB", 2), 1},
      {"DBASEAU", kDbAu, "AU ", Line("Q1ABC", "JO60AB", 2), 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.command);
    Command(s.command);
    EXPECT_EQ(setup.database_state, s.state);
    EXPECT_EQ(Panel(46, 7, 3), s.panel);
    EXPECT_EQ(h.ReadFile("CALL_LOC.DAT"), s.file);
    EXPECT_EQ(DatabaseCount(), s.size);
    EXPECT_EQ(EntryQso().call.Get(), "");  // consumed
  }
  TypeContact("DL1ABC", "002", "JO62QM");
  Command("DBASEOFF");  // writes what changed and releases the table
  EXPECT_EQ(Panel(46, 7, 3), "OFF");
  EXPECT_EQ(h.ReadFile("CALL_LOC.DAT"), Line("Q1ABC", "JO60AB", 2) + Line("DL1ABC", "JO62QM", 2));
  EXPECT_FALSE(database.loaded);
  Command("DBLEFT");
  EXPECT_EQ(MessageLine(), "  Memory available for 9000 DB record`s");
  Command("DBASEXY");  // no state: the current one's step again
  EXPECT_EQ(setup.database_state, kDbOff);
  Command("DBASEAU");
  EXPECT_EQ(DatabaseCount(), 2);
  Command("DBLEFT");
  EXPECT_EQ(MessageLine(), "  Memory available for 8998 DB record`s");
}

TEST_F(DatabaseFlowTest, DbaseWithoutTheFileOnlyChangesTheState) {
  Start("");
  h.WriteFile("CALL_LOC.DAT", "");
  std::remove(h.Path("CALL_LOC.DAT").c_str());
  const std::string panel = Panel(46, 7, 3);
  Command("DBASEOFF");
  EXPECT_EQ(setup.database_state, kDbOff);
  EXPECT_EQ(Panel(46, 7, 3), panel);
  EXPECT_TRUE(database.loaded);
  EXPECT_FALSE(h.FileExists("CALL_LOC.DAT"));
  h.Type("Q1ABC");
  Enter();  // state OFF: no lookup even with the table still loaded
  EXPECT_EQ(database.found, false);
}

TEST_F(DatabaseFlowTest, CtrlXAndAltDFromTheCallField) {
  Start(Line("Q1ABC", "JO60AB", 2) + Line("G4XYZ", "IO91WM", 2));
  h.Type("G4");
  h.Key(key::kAltD);
  ASSERT_NE(h.Row(2).find(" SEARCH DBASE "), std::string::npos);
  h.Type("q1");
  Enter();
  EXPECT_NE(h.Row(2).find(" 1 RECORDS FOUND "), std::string::npos);
  h.Key(key::kEsc);
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(LogText(8, 1, 2), "G4");  // the CALL field goes on
  h.Key(key::kCtrlX);
  EXPECT_NE(h.Row(21).find(" DELETE LAST DB RECORD "), std::string::npos);
  h.Type("y");
  EXPECT_EQ(DatabaseCount(), 1);
  QuitConfirmed();
  EXPECT_EQ(h.ReadFile("CALL_LOC.DAT"), Line("Q1ABC", "JO60AB", 2));
}

TEST_F(DatabaseFlowTest, TheQuitWritesOfATerminationIncludeTheDatabase) {
  Start("");
  TypeContact("G4XYZ", "001", "IO91WM");
  h.Terminate();
  h.AdvanceMs(10);
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 0);
  EXPECT_EQ(h.ReadFile("CALL_LOC.DAT"), Line("G4XYZ", "IO91WM", 2));
}

TEST_F(DatabaseFlowTest, ABandChangeForgetsTheLastLookup) {
  Start(Line("Q1ABC", "JO60AB", 2) + Line("Q1ABC", "JO70CD", 2));
  h.Type("Q1ABC");
  Enter();
  EXPECT_EQ(database.hit_count, 2);
  BackToEmptyCall();
  h.Key(key::Alt('3'));
  EXPECT_EQ(database.hit_count, 0);
}

TEST_F(DatabaseFlowTest, NotebookFromTheEntryLineAndCtrlN) {
  Start("");
  h.Key(key::kAltN);
  ASSERT_NE(h.Row(18).find(" NOTEBOOK HELP "), std::string::npos);
  h.Type("Q1ABC");
  h.Key(key::kTab);
  h.Type("JO60AB");
  Enter();
  h.Type("SKED");
  h.Key(key::kCtrlEnter);
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(LogText(8, 1, 5), "Q1ABC");  // the line is drawn again with the copy
  EXPECT_EQ(LogText(41, 1, 6), "JO60AB");
  EXPECT_EQ(h.ReadFile("TEST.NOT").size(), 0u);  // the note was not finished with Enter
  EXPECT_EQ(EntryQso().call.Get(), "Q1ABC");
  Enter();
  Enter();
  h.Key(key::kAltN);  // from the report-received field: the line shows the copy at once
  h.Keys({key::kUp, key::kCtrlEnter});
  EXPECT_EQ(LogText(8, 1, 5), "Q1ABC");
  EXPECT_EQ(h.CursorColumn(), 34);  // still in the report received
  h.Key(key::kTab);
  BackToEmptyCall();
  h.Key(key::kAltN);
  h.Keys({key::kTab, key::kTab, key::kEnter, key::kEsc});  // finish it
  EXPECT_EQ(h.ReadFile("TEST.NOT").size(), 44u);
  h.WriteFile("TEST.NOT", "");
  h.Key(key::kCtrlN);  // saved without opening the notebook
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(h.ReadFile("TEST.NOT").size(), 44u);
}

TEST_F(DatabaseFlowTest, TheNotebookIsLoadedAtStart) {
  NotebookRecord note = EmptyNotebookRecord();
  note.call.Set("OLD1");
  char bytes[kNotebookRecordSize];
  NotebookToBytes(note, bytes);
  h.WriteFile("TEST.NOT", std::string(bytes, kNotebookRecordSize));
  Start("");
  EXPECT_EQ(database.next_free, 2);
  h.Key(key::kAltN);
  EXPECT_EQ(h.Text(26, 3, 4), "OLD1");
  h.Key(key::kEsc);
}

TEST_F(DatabaseFlowTest, AltSSearchesTheLog) {
  h.WriteFile("TEST.144", BandLogBytes({TestContact(1, {.call = "OK1AA", .locator = "JO70AA", .points = 100}),
                                        TestContact(2, {.call = "G4ABC", .locator = "IO91WM", .points = 100}),
                                        TestContact(3, {.call = "DL1BB", .locator = "JO62QM", .points = 100})}));
  Start("");
  h.Key(key::kAltS);
  h.Type("g4");
  Enter();
  EXPECT_EQ(core.current_qso, 2);
  h.Key(key::kEsc);
  EXPECT_EQ(core.current_qso, 2);
  EXPECT_EQ(LogText(8, core.entry_row, 5), "G4ABC");
  EXPECT_EQ(h.CursorRow(), 9 + core.entry_row);
}

TEST_F(DatabaseFlowTest, StationCommands) {
  Start("");
  h.Key(key::kAltF4);  // CW
  Command("AURORA");
  EXPECT_EQ(EntryQso().report_sent.Get(), "59A");
  EXPECT_EQ(EntryQso().report_received.Get(), "59A");
  EXPECT_EQ(LogText(23, 1, 3), "59A");
  Command("AURORA");
  EXPECT_EQ(EntryQso().report_sent.Get(), "599");
  Command("CHK");
  EXPECT_EQ(Panel(52, 7, 3), "ON ");
  EXPECT_TRUE(core.instant_check);
  Command("CHK");
  EXPECT_EQ(Panel(52, 7, 3), "OFF");
  Command("MEM");
  EXPECT_EQ(MessageLine(), "  Memory available for " + std::to_string(core.capacity) + " QSO`s");
  Command("DBLEFT");
  EXPECT_EQ(MessageLine(), "  Memory available for 9000 DB record`s");
  // Exact words only: these are calls.
  for (const char* call : {"AURORAX", "CHK1", "MEMX", "LOCX", "QRB2", "DBLEFTX"}) {
    SCOPED_TRACE(call);
    h.Type(call);
    Enter();
    EXPECT_EQ(EntryQso().call.Get(), call);
    BackToEmptyCall();
  }
}

TEST_F(DatabaseFlowTest, LocAndQrbFromTheCallField) {
  Start("");
  TypeContact("G4XYZ", "001", "IO91WM");
  TypeContact("DL1AA", "002", "JO62QM");
  Command("LOC");
  EXPECT_EQ(h.Text(1, 19, 16), "IO91  JO62  <2> ");
  Command("QRB");
  ASSERT_NE(h.Row(2).find(" from JO59JJ "), std::string::npos);
  h.Type("IO91WM");
  Enter();
  EXPECT_EQ(h.Text(65, 4, 4), "1111");
  h.Key(key::kEsc);  // ends the wait
  h.Key(key::kEsc);  // leaves
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(EntryQso().call.Get(), "");
}

}  // namespace
