// The call/locator database.
//
// CALL_LOC.DAT is read whole at start into a table of fixed capacity (the
// free memory / 16, at most 9000 records) and written back whole, through the
// platform's atomic replace, at quit in state AU when something changed, and
// when the operator switches the database OFF. Lines that did not fit into
// the table are kept as read and written back after it, so a long file loses
// nothing. With the table released (DBASEOFF) it counts as empty: every
// operation finds nothing and changes nothing.
//
// Learning looks for the record whose call and locator are the logged ones
// across the whole table, so a station with several locators keeps each of
// them and a contact never adds a record that is already there.
#include "logger/database/call_database.h"

#include <algorithm>
#include <string>
#include <vector>

#include "formats/call_loc_record.h"
#include "formats/qso_record.h"
#include "logger/commands/setup.h"
#include "logger/commands/status_panel.h"
#include "logger/core/editors.h"
#include "logger/core/statistics.h"
#include "logger/core/main_screen.h"
#include "logger/database/database_state.h"
#include "logger/locator/geometry.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

// Keeps known stations with their locators and band bits in a preallocated table that is scanned
// from the front. The record count, not the vector's size, marks the end of the valid entries. A
// lookup fills a short hit list that NextHitLocator steps through, while learning and deleting set
// the changed flag that decides whether switching off saves. The operator-level functions test the
// setup state: AU and ON may read, only AU may learn or delete.
constexpr int kBandCount = 8;
constexpr int kMaxSearchHits = 150;
constexpr int kSearchRows = 22;
constexpr uint8_t kArrowRight = 26;

// Each label is four characters wide; with its blank it fills the same five cells that are blanked
// for a band not worked.
const char* const kLookupBandLabels[kBandCount] = {"  50", " 144", " 432", "1296", "2320", "3400", "5668", " 10:"};

int ComputeCapacity() {
  // One slot per 16 free bytes: 80000 bytes give 5000 slots, and larger blocks stop at the
  // maximum.
  const int64_t slots = static_cast<int64_t>(pc::LargestFreeBlock()) / 16;
  return static_cast<int>(std::min<int64_t>(slots, kMaxDatabaseCapacity));
}

void AllocateTable() {
  if (database.loaded) return;
  // The capacity is worked out once and survives a release, so a later reload gets a table of the
  // same size.
  if (database.capacity == 0) database.capacity = ComputeCapacity();
  // Every slot exists from the start; loading and learning write into slots and move the count,
  // and never grow the vector.
  database.records.assign(static_cast<size_t>(database.capacity), MakeCallLocRecord("", "", 0));
  database.loaded = true;
}

bool WellFormedLocator(const std::string& locator) {
  // The cancelled mark has its own test, so it is refused whatever LocatorError says about it.
  return locator.size() == kCallLocatorWidth && !LocatorError(locator, CancelledMark()) &&
         locator != CancelledMark();
}

// The statistics panel shows the record count at its next redraw.
void TellSize() { SetDatabaseSize(DatabaseCount()); }

std::string RightAligned(const std::string& text, size_t width) {
  // "7" in width 3 becomes two blanks and "7"; text already wider is returned whole, not cut.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Characters 1-14 of a record, written straight into the cells so a stray
// control byte from a foreign file is shown, not obeyed.
void WriteRecordText(int column, int row, const CallLocRecord& record) {
  WriteAt(column, row, record.Call() + record.Locator(), pc::TextAttr());
}

void ShowSearchRows(const std::vector<int>& matches, int offset) {
  pc::ClrScr();
  for (int row = 1; row <= kSearchRows; ++row) {
    // With offset 20 the first row shows match 21, held at index 20.
    const int n = row + offset;  // 1-based match number
    if (n > static_cast<int>(matches.size())) break;
    const CallLocRecord& record = database.records[static_cast<size_t>(matches[static_cast<size_t>(n - 1)])];
    WriteAt(1, row, " " + RightAligned(std::to_string(n), 3) + " ", pc::TextAttr());
    WriteRecordText(6, row, record);
    WriteAt(20, row, std::string(" ") + static_cast<char>(kArrowRight) + " " + BandDigits(record.bands),
            pc::TextAttr());
  }
}

}  // namespace

std::string BandDigits(uint8_t bands) {
  std::string digits;
  // The lowest bit comes first, so a value of 5 reads "10100000".
  for (int bit = 0; bit < kBandCount; ++bit) digits += (bands >> bit) & 1 ? '1' : '0';
  return digits;
}

int DatabaseCount() { return database.loaded ? database.count : 0; }
int DatabaseCapacity() { return database.capacity; }
// A released table reports its full capacity as room, which is 0 until the first allocation.
int DatabaseRoomLeft() { return database.loaded ? database.capacity - database.count : database.capacity; }

void LoadDatabase() {
  if (!pc::FileExists(kDatabaseFile)) {
    if (!pc::CreateEmptyFile(kDatabaseFile)) pc::RunIoError(101, "LOADDATABASE", kDatabaseFile);
    AllocateTable();
    return;
  }
  AllocateTable();
  std::string bytes;
  if (!pc::ReadWholeFile(kDatabaseFile, bytes)) pc::RunIoError(100, "LOADDATABASE", kDatabaseFile);
  CallLocFile file = ParseCallLocFile(bytes, static_cast<size_t>(database.capacity));
  // The copy has no bound of its own; it relies on the parser keeping to the capacity passed
  // above.
  std::copy(file.records.begin(), file.records.end(), database.records.begin());
  database.count = static_cast<int>(file.records.size());
  database.unloaded_tail = std::move(file.unloaded_tail);
  TellSize();
}

void SaveDatabase() {
  // A released table must not be written: its count of zero and empty tail would replace the
  // file's records with nothing.
  if (!database.loaded) return;
  const std::string bytes =
      CallLocFileBytes(database.records, static_cast<size_t>(database.count), database.unloaded_tail);
  if (!pc::ReplaceFile(kDatabaseFile, bytes)) pc::RunIoError(101, "SAVEDATABASE", kDatabaseFile);
  database.changed = false;
}

void ReleaseDatabase() {
  database.records.clear();
  // Clearing alone keeps the vector's memory; this asks for it to be given back.
  database.records.shrink_to_fit();
  database.count = 0;
  database.unloaded_tail.clear();
  database.loaded = false;
  EmptyHitList();
  TellSize();
}

bool SwitchDatabase(int state) {
  // Without the file nothing is loaded, saved or released, and the caller learns it from the false
  // result.
  if (!pc::FileExists(kDatabaseFile)) return false;
  if (state == kDbOff) {
    // Saving has to come before the release, which drops both the records and the unloaded tail.
    if (database.changed) SaveDatabase();
    database.changed = false;
    if (database.loaded) ReleaseDatabase();
  } else {
    LoadDatabase();
  }
  return true;
}

void EmptyHitList() { database.hit_count = 0; }

std::string LookupCall(const std::string& call) {
  database.hit_count = 0;
  database.found = false;
  pc::TextBackground(4);
  pc::TextColor(15);
  pc::Window(1, 19, 56, 25);
  // The key is padded like the stored call field, so the whole field is compared and a call that
  // merely begins the same does not match.
  const std::string key = PaddedCall(call);
  std::string last;
  for (int i = 0; i < DatabaseCount(); ++i) {
    const CallLocRecord& record = database.records[static_cast<size_t>(i)];
    if (record.Call() != key) continue;
    database.found = true;
    last = record.Locator();
    // Hits past the list's limit are not kept, but the scan goes on, so the returned locator is
    // that of the last match in the table even when the list lacks it.
    if (database.hit_count < kMaxHits) {
      database.hits[static_cast<size_t>(database.hit_count)] = DatabaseHit{last, record.bands};
      ++database.hit_count;
    }
    const int row = database.hit_count;  // from the seventh hit on, every hit lands on row 7
    for (int b = 1; b <= kBandCount; ++b) {
      // Band 1 starts at column 9 and band 8 at column 51. Bands not worked are blanked because a
      // later hit may reuse the row.
      pc::GotoXY(9 + 6 * (b - 1), row);
      pc::Write((record.bands >> (b - 1)) & 1 ? std::string(kLookupBandLabels[b - 1]) + " " : "     ");
    }
    WriteAt(1, row, last + " ", pc::TextAttr());
  }
  LogWindowCurrent();
  return last;
}

std::string NextHitLocator() {
  if (database.hit_count == 0) return "";
  ++database.hit_index;
  // The index counts from 1 and moves before it is read: three hits go 1, 2, 3 and back to 1. The
  // test also catches an index left over from a longer list.
  if (database.hit_index > database.hit_count || database.hit_index < 1) database.hit_index = 1;
  return database.hits[static_cast<size_t>(database.hit_index - 1)].locator;
}

void LearnContact(const std::string& call, const std::string& locator, int band) {
  EmptyHitList();
  // The band limits keep the shift below inside the eight bits of the record: band 1 gives 1, band
  // 3 gives 4, band 8 gives 128.
  if (!database.loaded || call.empty() || !WellFormedLocator(locator) || band < 1 || band > kBandCount) return;
  const auto bit = static_cast<uint8_t>(1u << (band - 1));
  const CallLocRecord learned = MakeCallLocRecord(call, locator, bit);
  for (int i = 0; i < database.count; ++i) {
    CallLocRecord& record = database.records[static_cast<size_t>(i)];
    // The comparison runs past the end of the call into the locator, so the two fields must lie
    // next to each other in the record. The bands take no part in it.
    if (std::equal(record.call, record.call + kCallLocCallWidth + kCallLocatorWidth, learned.call)) {
      // A band already noted leaves the changed flag alone, so working a known station again
      // causes no write.
      if ((record.bands & bit) == 0) {
        record.bands = static_cast<uint8_t>(record.bands | bit);
        database.changed = true;
      }
      return;
    }
  }
  if (database.count >= database.capacity) return;  // a full table learns nothing and says nothing
  database.records[static_cast<size_t>(database.count)] = learned;
  ++database.count;
  database.changed = true;
  TellSize();
}

void SearchDatabase() {
  if (setup.database_state != kDbAu && setup.database_state != kDbOn) return;
  pc::TextBackground(1);
  OpenWindow(50, 2, 75, 4, " SEARCH DBASE ", 11, 12);
  pc::ClrScr();
  pc::GotoXY(3, 1);
  const std::string text = UpperCase(pc::ReadLine(15)).substr(0, 15);
  CloseWindow();

  std::vector<int> matches;
  // An empty text would match every record as a prefix, so the scan is skipped and zero records
  // are reported.
  if (!text.empty()) {
    for (int i = 0; i < DatabaseCount() && static_cast<int>(matches.size()) < kMaxSearchHits; ++i) {
      const std::string record = database.records[static_cast<size_t>(i)].Text();
      // The text must begin either the call or the locator, which starts at character 8: "JO"
      // finds calls and locators that begin with JO. Longer text matched from the front can run
      // from the call into the locator.
      if (record.compare(0, text.size(), text) == 0 || record.compare(8, text.size(), text) == 0) {
        matches.push_back(i);
      }
    }
  }

  // The scan stops at the limit, so a full list means there may be more matches that were not
  // looked at.
  if (static_cast<int>(matches.size()) >= kMaxSearchHits) {
    OpenWindow(50, 2, 76, 6, " SEARCH INFO ", 11, 12);
    CursorHidden();
    pc::ClrScr();
    pc::WriteLn(" Over 150 hits!");
    pc::WriteLn(" Your search should be");
    pc::Write(" more precise...");
    ReadKey();
  } else {
    const int total = static_cast<int>(matches.size());
    OpenWindow(45, 2, 78, 25, " " + std::to_string(total) + " RECORDS FOUND ", 11, 12);
    CursorHidden();
    int offset = 0;
    for (;;) {
      ShowSearchRows(matches, offset);
      const uint16_t pressed = ReadKey();
      if (pressed == key::kEsc) break;
      if ((pressed == key::kUp || pressed == key::kPgUp) && offset > 0) --offset;
      // Scrolling stops once the last match is on row 22: with 30 matches the offset ends at 8,
      // and a list of 22 or fewer does not move.
      if ((pressed == key::kDown || pressed == key::kPgDn) && kSearchRows + offset < total) ++offset;
    }
  }
  CloseWindow();
  FlushKeys();
  RestoreEditCursor();
  pc::TextBackground(2);
}

void DeleteLastRecord() {
  // The count is also zero for a released table, so the index below is never negative.
  if (setup.database_state != kDbAu || DatabaseCount() == 0) return;
  CallLocRecord& last = database.records[static_cast<size_t>(database.count - 1)];
  OpenWindow(12, 21, 50, 24, " DELETE LAST DB RECORD ", 11, 11);
  pc::ClrScr();
  WriteAt(1, 1, "  " + RightAligned(std::to_string(database.count), 4) + "  ", pc::TextAttr());
  WriteRecordText(9, 1, last);
  WriteAt(23, 1, " -> " + BandDigits(last.bands), pc::TextAttr());
  pc::GotoXY(1, 2);
  pc::Write("            DELETE ? Y/N");
  pc::GotoXY(24, 2);
  const uint16_t pressed = ReadKey();
  if (pressed == 'Y' || pressed == 'y') {
    last.call[0] = ';';
    // The slot now lies beyond the count, and the next learned record overwrites it.
    --database.count;
    database.changed = true;
    TellSize();
  }
  FlushKeys();
  CloseWindow();
}

std::string LookupCallLeft(const std::string& call) {
  if (setup.database_state != kDbAu && setup.database_state != kDbOn) return "";
  // An empty call skips the lookup altogether, so the earlier hit list and read-out stay.
  if (call.empty()) return "";
  return LookupCall(call);
}

void LearnStoredContact(const std::string& call, const std::string& locator, int band) {
  if (setup.database_state != kDbAu || locator.empty() || locator == CancelledMark()) return;
  LearnContact(call, locator, band);
}

// The fixed width lets a shorter word wipe out what is left of a longer one on the panel.
std::string DatabaseStateField(int state) { return PadRight(DatabaseStateText(state), 3); }

void DatabaseCommand(const std::string& argument) {
  // Only the first three characters count: "OFFX" is taken as OFF, while "AUTO" is cut to "AUT"
  // and matches no state.
  const std::string word = argument.substr(0, 3);
  if (word == "AU") SetDatabaseState(kDbAu);
  if (word == "ON") SetDatabaseState(kDbOn);
  if (word == "OFF") SetDatabaseState(kDbOff);
  if (SwitchDatabase(setup.database_state)) PanelWrite(46, 7, DatabaseStateField(setup.database_state));
}

void ShowDatabaseRoom() {
  MessageLine(42, "  Memory available for " + std::to_string(DatabaseRoomLeft()) + " DB record`s");
}
