// The notebook: its window and field table, moving through the records,
// finishing and copying notes, and the .NOT file.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "formats/notebook_record.h"
#include "logger/core/core_state.h"
#include "logger/database/database_state.h"
#include "logger/database/notebook.h"
#include "logger/locator/geometry.h"
#include "logger/locator/locator_state.h"
#include "logger_fixture.h"

namespace {

// The base is EmptyNotebookRecord, so anything not set here keeps that record's defaults. The
// distance goes in through SetQrb, not through a plain field.
NotebookRecord Note(const std::string& call, const std::string& locator, int16_t qrb, const std::string& remarks) {
  NotebookRecord note = EmptyNotebookRecord();
  note.call.Set(call);
  note.locator.Set(locator);
  note.SetQrb(qrb);
  note.remarks.Set(remarks);
  return note;
}

// Lays the records back to back at kNotebookRecordSize bytes each, with no header, separator or
// count, so the number of notes follows from the length alone.
std::string NotesFile(const std::vector<NotebookRecord>& notes) {
  std::string bytes;
  char record[kNotebookRecordSize];
  for (const NotebookRecord& n : notes) {
    NotebookToBytes(n, record);
    bytes.append(record, kNotebookRecordSize);
  }
  return bytes;
}

// The inverse of NotesFile. A record is taken when all its bytes are present, so a shorter tail is
// ignored and an empty string gives an empty list.
std::vector<NotebookRecord> ReadNotes(const std::string& bytes) {
  std::vector<NotebookRecord> notes;
  for (size_t k = 0; k + kNotebookRecordSize <= bytes.size(); k += kNotebookRecordSize)
    notes.push_back(NotebookFromBytes(bytes.data() + k));
  return notes;
}

// Works out the expected distance with the locator routines instead of a written-down number. Mind
// the argument order: LocatorToLonLat fills the longitude first, while DistanceAzimuth takes both
// latitudes before both longitudes.
int16_t KmFromJo59jj(const std::string& locator) {
  double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0, azimuth = 0;
  LocatorToLonLat("JO59JJ", lon1, lat1);
  LocatorToLonLat(locator, lon2, lat2);
  int16_t km = 0;
  DistanceAzimuth(lat1, lat2, lon1, lon2, km, azimuth);
  return km;
}

// Runs the notebook inside the harness and reads its window back from screen columns. A test may
// first write TEST.NOT, then calls Open, sends keys and looks at the screen; the saved file and
// copy_ are checked at the end.
class NotebookTest : public LoggerTest {
 protected:
  NotebookTest() {
    ResetDatabaseState();
    // The contest name decides the file name TEST.NOT that the tests write and read.
    core.contest_name = "TEST";
    // Distances are measured from here, so this locator has to match the one in KmFromJo59jj.
    SetOwnLocator("JO59JJ");
  }

  // Loads TEST.NOT when there is one, then opens the notebook.
  void Open() {
    // The program waits for keys inside OpenNotebook, so copy_ is assigned when the notebook
    // closes. Check that h.Running() is false before relying on it.
    h.Start(
        [this](int, char**) {
          LoadNotebook();
          copy_ = OpenNotebook();
          return 0;
        },
        {"quokalog"});
  }

  // A row of the notebook window (row 1 = screen row 3): call, locator, QRB, remarks.
  std::string Call(int row) const { return Trim(h.Text(26, row + 2, 14)); }
  std::string Locator(int row) const { return Trim(h.Text(41, row + 2, 6)); }
  std::string Qrb(int row) const { return Trim(h.Text(48, row + 2, 5)); }
  std::string Remarks(int row) const { return Trim(h.Text(56, row + 2, 19)); }
  // Strips blanks at both ends. An all-blank field has no first character to start from, so it is
  // returned as "" before substr could be given npos.
  static std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
  }
  // The cursor as (field start column, window row): 26 call, 41 locator, 56 remarks.
  int CursorRow() const { return h.CursorRow() - 2; }

  // Expects the cursor in the call field. Tab leaves the call, Enter in the locator sets the QRB,
  // and Enter in the remarks finishes the record and moves on. An empty argument types nothing, so
  // that field keeps its old text.
  void TypeNote(const std::string& call, const std::string& locator, const std::string& remarks) {
    h.Type(call);
    h.Key(key::kTab);
    h.Type(locator);
    h.Key(key::kEnter);
    h.Type(remarks);
    h.Key(key::kEnter);
  }

  NoteCopy copy_;
};

TEST_F(NotebookTest, AFirstNoteIsTypedMeasuredAndSaved) {
  Open();
  EXPECT_NE(h.Row(2).find("CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCDLOC"), std::string::npos);
  EXPECT_NE(h.Row(18).find(" NOTEBOOK HELP "), std::string::npos);
  EXPECT_EQ(Trim(h.Text(46, 23, 32)), "CTR-ENT -  COPY RECORD TO LOG");
  EXPECT_EQ(h.CursorColumn(), 26);
  EXPECT_EQ(CursorRow(), 1);
  // Typed in lower case on purpose: the editor stores upper case, which the checks on the window
  // and on the saved record rely on.
  h.Type("q1abc");
  h.Key(key::kTab);
  EXPECT_EQ(h.CursorColumn(), 41);
  h.Type("jo60ab");
  h.Key(key::kEnter);
  // Enter in the locator field fills in the QRB; the user never types that column.
  EXPECT_EQ(Qrb(1), std::to_string(KmFromJo59jj("JO60AB")));
  EXPECT_EQ(h.CursorColumn(), 56);
  h.Type("sked 144.300");
  h.Key(key::kEnter);
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(h.CursorColumn(), 26);
  EXPECT_EQ(Call(1), "Q1ABC");
  EXPECT_EQ(Remarks(1), "SKED 144.300");
  h.Key(key::kEsc);
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_FALSE(copy_.copied);
  const std::string file = h.ReadFile("TEST.NOT");
  // One record of 44 bytes: the cursor already stood on record 2, but an untouched next free
  // record is not written.
  ASSERT_EQ(file.size(), 44u);
  const NotebookRecord saved = ReadNotes(file)[0];
  EXPECT_EQ(saved.call.Get(), "Q1ABC");
  EXPECT_EQ(saved.locator.Get(), "JO60AB");
  EXPECT_EQ(saved.Qrb(), KmFromJo59jj("JO60AB"));
  EXPECT_EQ(saved.remarks.Get(), "SKED 144.300");
}

TEST_F(NotebookTest, OpensOnTheNextFreeRecordBelowTheLastFive) {
  std::vector<NotebookRecord> notes;
  for (int i = 1; i <= 7; ++i) notes.push_back(Note("N" + std::to_string(i), "JO60AB", 100, ""));
  h.WriteFile("TEST.NOT", NotesFile(notes));
  Open();
  // Seven notes make record 8 the next free one. It opens on row 5, so row 1 shows record 8 - 4 =
  // 4 and rows 1 to 4 hold N4 to N7.
  EXPECT_EQ(Call(1), "N4");
  EXPECT_EQ(Call(4), "N7");
  EXPECT_EQ(Qrb(4), "100");
  EXPECT_EQ(Call(5), "");
  EXPECT_EQ(CursorRow(), 5);  // record 8, the next free one
  EXPECT_EQ(Trim(h.Row(8)), std::string("\xBA") + std::string(53, ' ') + "\xBA");  // row 6 stays empty
}

TEST_F(NotebookTest, EnterTabAndTheFieldTable) {
  h.WriteFile("TEST.NOT", NotesFile({Note("G4ABC", "IO91WM", 1111, "OLD")}));
  Open();
  h.Key(key::kUp);  // to record 1, still in the call field
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(h.CursorColumn(), 26);
  h.Key(key::kEnter);
  EXPECT_EQ(h.CursorColumn(), 41);
  // The text becomes JO61WM, still six characters, because typing replaces what is under the
  // cursor and leaves the rest.
  h.Type("JO6");  // overwrites the first three characters
  h.Key(key::kTab);  // Tab leaves the QRB alone
  EXPECT_EQ(Qrb(1), "1111");
  EXPECT_EQ(h.CursorColumn(), 56);
  h.Key(key::kTab);  // remarks: Tab goes to the call of the same record
  EXPECT_EQ(h.CursorColumn(), 26);
  EXPECT_EQ(CursorRow(), 1);
  h.Key(key::kTab);
  // Backspace takes characters off the end of the text even with the cursor at the field start:
  // JO61WM loses W, M and 1. Enter then measures the locator again, and one it cannot use sets the
  // QRB to 0, where Tab had kept 1111.
  h.Keys({key::kBackspace, key::kBackspace, key::kBackspace, key::kEnter});  // "JO6": in error
  EXPECT_EQ(Locator(1), "JO6");
  EXPECT_EQ(Qrb(1), "0");
  // Enter had moved on to the remarks, and Down keeps the field while changing the record.
  h.Key(key::kDown);  // to record 2, the next free one, in the remarks
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(h.CursorColumn(), 56);
  h.Key(key::kDown);  // not past the next free record
  EXPECT_EQ(CursorRow(), 2);
  h.Key(key::kEsc);
  const std::vector<NotebookRecord> saved = ReadNotes(h.ReadFile("TEST.NOT"));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].locator.Get(), "JO6");
  EXPECT_EQ(saved[0].Qrb(), 0);
}

TEST_F(NotebookTest, TheEditorsKeys) {
  Open();
  // The steps build on each other: each one starts from the text and cursor the previous one left.
  // The call field starts at column 26, so six typed characters put the cursor at 32, and the
  // limit of 14 stops it at 40.
  struct Step {
    std::vector<pc::KeyCode> keys;
    const char* call;
    int cursor;  // screen column
  } steps[] = {
      {{'o', 'k', '1', 'a', 'b', 'c'}, "OK1ABC", 32},
      {{key::kLeft, key::kLeft, key::kLeft, 'x'}, "OK1XBC", 30},
      {{key::kDel}, "OK1XC", 30},
      {{key::kBackspace}, "OK1X", 30},
      {{key::kRight, key::kRight, key::kRight, 'p'}, "OK1XP", 34},  // typed past the text: appended
      {{'{', '%', '!'}, "OK1XP", 34},                               // not note characters
      {{key::kHome}, "OK1XP", 34},                                  // ignored
      {{'/', 'p', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}, "OK1XP/PABCDEFG", 40},  // 14 at most
  };
  for (const Step& s : steps) {
    h.Keys(s.keys);
    EXPECT_EQ(Call(1), s.call);
    EXPECT_EQ(h.CursorColumn(), s.cursor) << s.call;
  }
  h.Key(key::kTab);
  h.Type("JO60ABX");  // a full locator: the seventh character is dropped
  EXPECT_EQ(Locator(1), "JO60AB");
  EXPECT_EQ(h.CursorColumn(), 47);  // just after the field
  // Two steps left from column 47 is 45, the fifth character of the locator, so the A is replaced
  // and the length stays six.
  h.Keys({key::kLeft, key::kLeft, 'z'});
  EXPECT_EQ(Locator(1), "JO60ZB");
  h.Key(key::kScan10);  // leaves like Esc
  EXPECT_FALSE(h.Running());
}

TEST_F(NotebookTest, CtrlEnterCopiesTheNoteAndCtrlNSaves) {
  h.WriteFile("TEST.NOT", NotesFile({Note("Q1ABC", "JO60AB", 50, "")}));
  Open();
  h.Type("G4XYZ");
  h.Key(key::kCtrlN);  // saves with record 2 not yet used
  // Saving in the middle of an edit writes the finished records, here one of 44 bytes, and leaves
  // the notebook open.
  EXPECT_EQ(h.ReadFile("TEST.NOT").size(), 44u);
  h.Key(key::kUp);
  // Moves off the call field first, to show that Ctrl-Enter copies the whole current record from
  // another field as well.
  h.Key(key::kTab);
  h.Key(key::kCtrlEnter);
  ASSERT_FALSE(h.Running());
  EXPECT_TRUE(copy_.copied);
  EXPECT_EQ(copy_.call, "Q1ABC");
  EXPECT_EQ(copy_.locator, "JO60AB");
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(h.ReadFile("TEST.NOT").size(), 44u);  // the unfinished G4XYZ is not saved
}

TEST_F(NotebookTest, UpAndDownScrollTheWindowAtItsEdges) {
  std::vector<NotebookRecord> notes;
  for (int i = 1; i <= 12; ++i) notes.push_back(Note("N" + std::to_string(i), "", 0, ""));
  h.WriteFile("TEST.NOT", NotesFile(notes));
  Open();  // record 13 on row 5
  // Rows 1 to 5 hold records 9 to 13, so four steps reach the top row without scrolling and the
  // fifth has to shift the window.
  for (int i = 0; i < 4; ++i) h.Key(key::kUp);
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(Call(1), "N9");
  h.Key(key::kUp);  // record 8: the window shows 8..13
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(Call(1), "N8");
  EXPECT_EQ(Call(6), "");
  EXPECT_EQ(Call(5), "N12");
  // Row 6 is in use now that the window starts at record 8: five steps from row 1 reach record 13
  // on row 6, again without scrolling.
  for (int i = 0; i < 5; ++i) h.Key(key::kDown);
  EXPECT_EQ(CursorRow(), 6);  // record 13
  h.Key(key::kUp);
  EXPECT_EQ(CursorRow(), 5);
  TypeNote("N12B", "", "");  // Enter in the remarks of record 12: on to 13 on row 6
  EXPECT_EQ(CursorRow(), 6);
  // Finishing record 13 makes 14 the next free one. The window moves up by one to show it, so N13
  // goes from row 6 to row 5 and N12B from row 5 to row 4.
  TypeNote("N13", "", "");  // Enter on row 6 scrolls
  EXPECT_EQ(CursorRow(), 6);
  EXPECT_EQ(Call(5), "N13");
  EXPECT_EQ(Call(4), "N12B");  // typed over "N12" from its first character
  h.Key(key::kEsc);
  EXPECT_EQ(ReadNotes(h.ReadFile("TEST.NOT")).size(), 13u);
}

TEST_F(NotebookTest, UpOnRecordOneEditsTheSameField) {
  Open();
  h.Type("AB");
  h.Key(key::kUp);
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(h.CursorColumn(), 26);  // the field is entered again, cursor at its start
  h.Key(key::kEsc);
  // With no used record the save still creates the file, with zero bytes in it.
  EXPECT_EQ(h.ReadFile("TEST.NOT").size(), 0u);  // a call alone does not make a used record
  EXPECT_TRUE(h.FileExists("TEST.NOT"));
}

TEST_F(NotebookTest, TheLastRecordBecomesUsedWhenFinished) {
  // 999 used records leave record 1000, the last one there can be, as the next free one.
  std::vector<NotebookRecord> notes(999, Note("N", "", 0, ""));
  h.WriteFile("TEST.NOT", NotesFile(notes));
  Open();
  EXPECT_EQ(CursorRow(), 5);
  TypeNote("LAST", "JO60AB", "FINAL");
  EXPECT_EQ(CursorRow(), 5);  // record 1000 stays current
  h.Key(key::kDown);          // no record 1001
  EXPECT_EQ(CursorRow(), 5);
  h.Key(key::kEsc);
  const std::vector<NotebookRecord> saved = ReadNotes(h.ReadFile("TEST.NOT"));
  // Normally a record counts as used once the next free one moves past it. Nothing can follow
  // record 1000, so finishing it has to mark it used by itself, or the save would stop at 999.
  ASSERT_EQ(saved.size(), 1000u);
  EXPECT_EQ(saved[999].call.Get(), "LAST");
  EXPECT_EQ(saved[999].remarks.Get(), "FINAL");
}

TEST_F(NotebookTest, ALongOrTornFileKeepsWhatItCannotLoad) {
  std::vector<NotebookRecord> notes;
  for (int i = 1; i <= 1003; ++i) notes.push_back(Note("N" + std::to_string(i), "", 0, ""));
  std::string bytes = NotesFile(notes);
  // Three whole records more than the notebook holds, then four bytes that are no record.
  h.WriteFile("TEST.NOT", bytes + "torn");
  h.Start(
      [](int, char**) {
        LoadNotebook();
        SaveNotebook();
        return 0;
      },
      {"quokalog"});
  // The value stops at 1000 even though that record is taken here; it would be the same with 999
  // notes.
  EXPECT_EQ(database.next_free, 1000);
  // Compared without the "torn" tail: records 1001 to 1003 go through load and save unchanged,
  // while the incomplete end is dropped.
  EXPECT_EQ(h.ReadFile("TEST.NOT"), bytes);
}

TEST_F(NotebookTest, LengthBytesBeyondTheirFieldsAreClamped) {
  // Two whole records and ten bytes over. Within a record the call length is at 0, the locator
  // length at 15, the QRB at 22 and 23 and the remarks length at 24, followed by 19 characters up
  // to the end at 44.
  std::string bytes(44 * 2 + 10, 'A');
  bytes[0] = static_cast<char>(250);
  bytes[15] = static_cast<char>(9);
  bytes[24] = static_cast<char>(40);
  bytes[22] = 0;
  bytes[23] = 0;
  h.WriteFile("TEST.NOT", bytes);
  Open();
  // The ten spare bytes do not count as a record, so the next free one is 3.
  EXPECT_EQ(database.next_free, 3);
  h.Key(key::kUp);
  h.Key(key::kUp);
  EXPECT_EQ(Call(1), std::string(14, 'A'));
  EXPECT_EQ(Locator(1), std::string(6, 'A'));
  EXPECT_EQ(Remarks(1), std::string(19, 'A'));
  h.Key(key::kEsc);
  const std::vector<NotebookRecord> saved = ReadNotes(h.ReadFile("TEST.NOT"));
  ASSERT_EQ(saved.size(), 2u);
  // The save writes the clamped length back, not the 250 that was loaded.
  EXPECT_EQ(saved[0].call.length, 14);
}

TEST_F(NotebookTest, AFailedSaveEndsWithTheErrorReportAndKeepsTheOldFile) {
  const std::string old = NotesFile({Note("OLD1", "JO60AB", 50, "")});
  for (const char* kind : {"open", "write", "fsync", "rename"}) {
    SCOPED_TRACE(kind);
    // Each pass ends in a run error with the notebook loaded and its window open, so both states
    // are cleared and a new harness is used. The contest name set by the fixture stays in force.
    ResetDatabaseState();
    ResetWindows();
    pc::harness::Harness run;
    run.WriteFile("TEST.NOT", old);
    run.Start(
        [](int, char**) {
          LoadNotebook();
          OpenNotebook();
          return 0;
        },
        {"quokalog"});
    run.Type("NEW1");
    // Goes through to Enter in the remarks, so that NEW1 becomes a used record and the save has
    // something new to write.
    run.Keys({key::kTab, key::kTab, key::kEnter});
    // Set after the notebook has been loaded, so the failure meets the save and not the reading of
    // the file.
    run.FailFileOp(kind, 1, ENOSPC);
    run.Key(key::kEsc);
    ASSERT_FALSE(run.Running());
    EXPECT_TRUE(run.EndedByRunError());
    EXPECT_NE(run.RunErrorReport().find("TEST.NOT"), std::string::npos) << run.RunErrorReport();
    // Holds for all four kinds: whichever step fails, from open to rename, the previous notes must
    // still be there in full.
    EXPECT_EQ(run.ReadFile("TEST.NOT"), old);
  }
}

}  // namespace
