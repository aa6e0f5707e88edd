// The notebook.
//
// A window of six rows over the 1000 records; the current record is edited
// field by field (call, locator, remarks) by one small editor that works on
// the record's text in place, in overwrite mode. Enter in the remarks field
// finishes a record: only then does it become a used record, and only used
// records are saved. The notebook is saved every time it is left, so an
// abnormal end loses at most what was typed since it was opened.
#include "logger/database/notebook.h"

#include <string>

#include "formats/notebook_record.h"
#include "formats/qso_record.h"
#include "logger/core/core_state.h"
#include "logger/core/entry_line.h"
#include "logger/core/main_screen.h"
#include "logger/database/database_state.h"
#include "logger/locator/geometry.h"
#include "logger/locator/locator_state.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "tui/input.h"
#include "tui/windows.h"

namespace {

constexpr int kRows = 6;

enum class Field { kCall = 0, kLocator = 1, kRemarks = 2 };
enum class Exit { kEnter, kTab, kCopy, kLeave, kMoved };

struct FieldPlace {
  int column;
  int width;
};
constexpr FieldPlace kPlaces[] = {{2, 14}, {17, 6}, {32, 19}};
constexpr int kQrbColumn = 24;

// Where the open notebook stands.
struct Position {
  int current = 1;     // the record being edited, 1..1000
  int screen_row = 1;  // its row in the window, 1..6
};

NotebookRecord& Note(int n) { return database.notes[static_cast<size_t>(n - 1)]; }

std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A field blanked over its width and its text written straight into the
// cells: a byte from a foreign file is shown, never obeyed as a control.
void WriteField(int column, int row, int width, const std::string& text) {
  FillAt(column, row, width + 1, ' ', pc::TextAttr());
  WriteAt(column, row, text.substr(0, static_cast<size_t>(width)), pc::TextAttr());
}

std::string FieldText(const NotebookRecord& note, Field field) {
  switch (field) {
    case Field::kCall: return note.call.Get();
    case Field::kLocator: return note.locator.Get();
    case Field::kRemarks: return note.remarks.Get();
  }
  return "";
}

void SetFieldText(NotebookRecord& note, Field field, const std::string& text) {
  switch (field) {
    case Field::kCall: note.call.Set(text); break;
    case Field::kLocator: note.locator.Set(text); break;
    case Field::kRemarks: note.remarks.Set(text); break;
  }
}

void WriteQrb(int row, const NotebookRecord& note) {
  const bool blank = note.call.Empty() && note.locator.Empty() && note.Qrb() == 0;
  WriteAt(kQrbColumn, row, blank ? std::string(5, ' ') : RightAligned(std::to_string(note.Qrb()), 5), pc::TextAttr());
}

void DrawRow(int row, int n) {
  if (n < 1 || n > kNotebookRecords) {
    FillAt(1, row, pc::WindowRight() - pc::WindowLeft() + 1, ' ', pc::TextAttr());
    return;
  }
  const NotebookRecord& note = Note(n);
  for (int f = 0; f < 3; ++f) {
    WriteField(kPlaces[f].column, row, kPlaces[f].width, FieldText(note, static_cast<Field>(f)));
  }
  WriteQrb(row, note);
}

// Records first .. first+5 on rows 1..6.
void DrawRows(int first) {
  for (int row = 1; row <= kRows; ++row) DrawRow(row, first + row - 1);
}

int16_t QrbOf(const std::string& locator) {
  if (LocatorError(locator, CancelledMark()) || locator == CancelledMark()) return 0;
  double lon = locator_state.own_lon, lat = locator_state.own_lat, azimuth = 0;
  LocatorToLonLat(locator, lon, lat);
  int16_t km = 0;
  DistanceAzimuth(locator_state.own_lat, lat, locator_state.own_lon, lon, km, azimuth);
  return km;
}

void MoveUp(Position& at) {
  if (at.current <= 1) return;
  --at.current;
  if (at.screen_row == 1) {
    DrawRows(at.current);
  } else {
    --at.screen_row;
  }
}

void MoveDown(Position& at) {
  if (at.current >= database.next_free || at.current >= kNotebookRecords) return;
  ++at.current;
  if (at.screen_row == kRows) {
    DrawRows(at.current - kRows + 1);
  } else {
    ++at.screen_row;
  }
}

// Enter in the remarks: the record is finished and the next one opens below.
// The last record stays current, and finishing it makes it a used record too.
void FinishRecord(Position& at) {
  if (at.current >= kNotebookRecords) {
    if (database.next_free <= kNotebookRecords) database.next_free = kNotebookRecords + 1;
    return;
  }
  ++at.current;
  if (at.current > database.next_free) database.next_free = at.current;
  if (at.screen_row == kRows) {
    pc::GotoXY(1, 1);
    pc::DelLine();
  } else {
    ++at.screen_row;
  }
  DrawRow(at.screen_row, at.current);
}

// One visit of a field of the current record.
Exit EditNoteField(Position& at, Field field) {
  const FieldPlace place = kPlaces[static_cast<int>(field)];
  NotebookRecord& note = Note(at.current);
  const int row = at.screen_row;
  std::string text = FieldText(note, field);
  int cursor = 1;
  auto rewrite = [&](const std::string& shown) { WriteField(place.column, row, place.width, shown); };
  auto put_cursor = [&] {
    int column = cursor > place.width + 1 ? place.width + 1 : cursor;
    pc::GotoXY(place.column + column - 1, row);
  };
  rewrite(text);
  put_cursor();

  for (;;) {
    uint16_t pressed = ReadKey();
    if (pressed >= 'a' && pressed <= 'z') pressed = static_cast<uint16_t>(pressed - 'a' + 'A');
    switch (pressed) {
      case key::kEnter: return Exit::kEnter;
      case key::kTab: return Exit::kTab;
      case key::kCtrlEnter: return Exit::kCopy;
      case key::kEsc:
      case key::kScan10: return Exit::kLeave;
      case key::kUp: MoveUp(at); return Exit::kMoved;
      case key::kDown: MoveDown(at); return Exit::kMoved;
      case key::kLeft:
        if (cursor > 1) --cursor;
        break;
      case key::kRight:
        if (cursor < place.width) ++cursor;
        break;
      case key::kDel:
        if (cursor <= static_cast<int>(text.size())) text.erase(static_cast<size_t>(cursor - 1), 1);
        SetFieldText(note, field, text);
        rewrite(text + " ");
        break;
      case key::kBackspace:
        if (!text.empty()) text.pop_back();
        SetFieldText(note, field, text);
        rewrite(text);
        cursor = static_cast<int>(text.size()) + 1;
        break;
      case key::kCtrlN:
        if (field == Field::kCall) SaveNotebook();
        break;
      default:
        if (pressed == key::kSpace || (pressed >= '&' && pressed <= 'z')) {
          if (field == Field::kCall && static_cast<int>(text.size()) >= place.width) break;
          const size_t at_char = static_cast<size_t>(cursor - 1);
          if (at_char < text.size()) text.erase(at_char, 1);
          text.insert(at_char < text.size() ? at_char : text.size(), 1, static_cast<char>(pressed));
          // A character typed past the end of a full text is dropped.
          if (static_cast<int>(text.size()) > place.width) text.resize(static_cast<size_t>(place.width));
          SetFieldText(note, field, text);
          rewrite(text);
          if (cursor <= place.width) ++cursor;
        }
        break;
    }
    put_cursor();
  }
}

}  // namespace

std::string NotebookFileName() { return core.contest_name + ".NOT"; }

void LoadNotebook() {
  const std::string name = NotebookFileName();
  if (!pc::FileExists(name)) return;
  std::string bytes;
  if (!pc::ReadWholeFile(name, bytes)) pc::RunIoError(100, "LOADNOTEBOOK", name);
  const size_t whole = bytes.size() / kNotebookRecordSize;  // a torn last record is no note
  const size_t loaded = whole < static_cast<size_t>(kNotebookLoadLimit) ? whole : kNotebookLoadLimit;
  for (size_t i = 0; i < loaded; ++i) {
    database.notes[i] = NotebookFromBytes(bytes.data() + i * kNotebookRecordSize);
  }
  database.next_free = static_cast<int>(loaded) + 1;
  database.notebook_tail = bytes.substr(loaded * kNotebookRecordSize, (whole - loaded) * kNotebookRecordSize);
}

void SaveNotebook() {
  std::string bytes;
  char record[kNotebookRecordSize];
  for (int n = 1; n < database.next_free && n <= kNotebookRecords; ++n) {
    NotebookToBytes(Note(n), record);
    bytes.append(record, kNotebookRecordSize);
  }
  bytes += database.notebook_tail;
  const std::string name = NotebookFileName();
  if (!pc::ReplaceFile(name, bytes)) pc::RunIoError(101, "SAVENOTEBOOK", name);
}

NoteCopy OpenNotebook() {
  OpenWindow(45, 18, 78, 25, " NOTEBOOK HELP ", 11, 11);
  pc::ClrScr();
  pc::WriteLn(std::string(" ") + static_cast<char>(24) + "       -  ONE UP");
  pc::WriteLn(std::string(" ") + static_cast<char>(25) + "       -  ONE DOWN");
  pc::WriteLn(" TAB     -  JUMP TO NEXT FIELD");
  pc::WriteLn(" CTR-N   -  SAVE NOTES TO FILE");
  pc::WriteLn(" CTR-ENT -  COPY RECORD TO LOG");
  pc::Write(" ESC     -  EXIT");

  Position at;
  at.current = database.next_free > kNotebookRecords ? kNotebookRecords : database.next_free;
  pc::TextBackground(1);
  const std::string rule = "\xCD";
  std::string title = "CALL";
  for (int i = 0; i < 7; ++i) title += rule;
  title += "LOC";
  for (int i = 0; i < 5; ++i) title += rule;
  title += "QRB";
  for (int i = 0; i < 11; ++i) title += rule;
  title += "REMARKS";
  OpenWindow(24, 2, 78, 9, title, 11, 11);
  pc::ClrScr();
  const int shown = at.current < 5 ? at.current : 5;
  for (int row = 1; row <= shown; ++row) DrawRow(row, at.current - shown + row);
  at.screen_row = shown;

  NoteCopy copy;
  Field field = Field::kCall;
  for (bool open = true; open;) {
    const Exit exit = EditNoteField(at, field);
    switch (exit) {
      case Exit::kEnter:
        if (field == Field::kCall) {
          field = Field::kLocator;
        } else if (field == Field::kLocator) {
          NotebookRecord& note = Note(at.current);
          note.SetQrb(QrbOf(note.locator.Get()));
          WriteQrb(at.screen_row, note);
          field = Field::kRemarks;
        } else {
          FinishRecord(at);
          field = Field::kCall;
        }
        break;
      case Exit::kTab:
        field = field == Field::kCall ? Field::kLocator : field == Field::kLocator ? Field::kRemarks : Field::kCall;
        break;
      case Exit::kCopy: {
        const NotebookRecord& note = Note(at.current);
        copy.copied = true;
        copy.call = note.call.Get();
        copy.locator = note.locator.Get();
        open = false;
        break;
      }
      case Exit::kLeave: open = false; break;
      case Exit::kMoved: break;
    }
  }
  CloseWindow();
  CloseWindow();
  SaveNotebook();
  pc::TextBackground(2);
  return copy;
}

void OpenNotebookFromLog() {
  const NoteCopy copy = OpenNotebook();
  if (!copy.copied) return;
  CopyToNewQso(copy.call, copy.locator);
  if (!IsNewQso()) return;  // the new contact is not on the screen
  LogWindowCurrent();
  DrawEntryLine();
  WriteOnEntryRow(kCallColumn, Padded(copy.call, 14));
}
