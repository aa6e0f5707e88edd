// Values are blue on the form's green; the insert mode is one flag for the
// whole form and the cursor shape shows it (block: insert, half: overwrite).
// The pick lists are entered only forwards, from the operating address.
#include "converter/header_form.h"

#include "converter/converter_state.h"
#include "converter/header_file.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "tui/input.h"
#include "tui/windows.h"

namespace {

constexpr int kHintColumn = 30, kHintRow = 25;
constexpr int kConfirmColumn = 3;
constexpr uint8_t kValueColour = 1;

// The screen position offset cells after (column,row): a field wider than
// the rest of its row goes on at the start of the next, as console output does.
void GotoField(int column, int row, int offset) {
  const int columns = pc::WindowRight() - pc::WindowLeft() + 1;
  int x = column + offset;
  while (x > columns) {
    x -= columns;
    ++row;
  }
  pc::GotoXY(x, row);
}

void WriteAtPosition(int column, int row, const std::string& text) {
  pc::GotoXY(column, row);
  pc::Write(text);
}

void ShowInsertMode() {
  if (converter.insert_mode)
    CursorBlock();
  else
    CursorHalf();
}

bool TypedCharacter(uint16_t key) { return key == ' ' || (key >= 38 && key <= 122); }

// A value painted over whatever its field showed before.
void ShowValue(const HeaderField& field) {
  const std::string& text = converter.header.*field.value;
  const int columns = pc::WindowRight() - pc::WindowLeft() + 1;
  const int room = columns - field.column + 1;
  int shown = field.width < field.max_length ? field.width : field.max_length;
  if (shown > room) shown = room;
  std::string painted = text;
  if (static_cast<int>(painted.size()) < shown) painted.resize(static_cast<size_t>(shown), ' ');
  WriteAtPosition(field.column, field.row, painted);
}

template <size_t N>
void PickFromList(const HeaderField& field, const char* title, int left, int top, int right, int bottom,
                  const std::array<const char*, N>& names, int menu_right, int initial, const std::string& hot_keys) {
  int chosen = 0;
  for (;;) {
    OpenWindow(left, top, right, bottom, title, 14, 14);
    pc::ClrScr();
    for (size_t i = 0; i < N; ++i) {
      pc::GotoXY(3, static_cast<int>(i) + 1);
      pc::Write(std::to_string(i + 1) + ". " + names[i]);
    }
    chosen = MenuSelect(2, 1, menu_right, static_cast<int>(N), initial, 64, hot_keys);
    CloseWindow();
    if (chosen < 254) break;   // Esc shows the list again: there is no way back
  }
  const std::string name = names[static_cast<size_t>(chosen)];
  WriteAtPosition(field.column, field.row, name + " ");
  converter.header.*field.value = name;
  ShowInsertMode();
  FlushKeys();
}

// Enter on the last field: true to finish, false to start again at the top.
bool ConfirmFinish() {
  WriteAtPosition(kConfirmColumn, 25, "Enter to continue  Y/N");
  pc::GotoXY(22, 25);
  uint16_t answer = ReadKey();
  if (answer >= 'a' && answer <= 'z') answer = static_cast<uint16_t>(answer - 'a' + 'A');
  if (answer == key::kEnter || answer == 'Y') return true;
  FlushKeys();
  WriteAtPosition(kConfirmColumn, 25, std::string(25, ' '));
  return false;
}

}  // namespace

void PaintHeaderForm() {
  pc::TextBackground(2);
  pc::Window(1, 1, 80, 25);
  pc::ClrScr();
  DrawBox(1, 1, 80, 24, 1);
  pc::TextColor(11);
  if (pc::FileExists(kHeaderFileName)) WriteAtPosition(kHintColumn, kHintRow, "F1 to load saved header...");
  WriteAtPosition(47, 24, std::string(" ESC INS F1 F2 <ENT> ") + "\x1B \x1A  \x19 \x18 ");
  pc::TextColor(15);
  for (const HeaderField& field : HeaderFields())
    if (field.label != nullptr) WriteAtPosition(field.label_column, field.label_row, field.label);
}

uint8_t EditHeaderField(int column, int row, int width, int max_length, bool semicolon_allowed, std::string& text) {
  const size_t limit = static_cast<size_t>(width < max_length ? width : max_length);
  int cursor = 1;   // 1 .. width: the column inside the field
  GotoField(column, row, 0);
  if (!text.empty()) {
    pc::Write(text);
    GotoField(column, row, 0);
  }
  for (;;) {
    const uint16_t key = ReadKey();
    if (key == key::kEnter) return kHeaderExitEnter;
    if (key == key::kTab) return kHeaderExitTab;
    if (key == key::kEsc) return kHeaderExitEsc;
    if (key == key::kBackspace) {
      // The last character goes, wherever the cursor stands.
      const size_t shown = text.size();
      if (!text.empty()) text.pop_back();
      GotoField(column, row, 0);
      pc::Write(std::string(shown, ' '));
      GotoField(column, row, 0);
      cursor = static_cast<int>(text.size()) + 1;
      pc::Write(text);
      continue;
    }
    if (TypedCharacter(key)) {
      if (text.size() >= limit) continue;
      if (key == ';' && !semicolon_allowed) continue;
      // Never past the end of the text, wherever the cursor column stands.
      const size_t at = static_cast<size_t>(cursor - 1) < text.size() ? static_cast<size_t>(cursor - 1) : text.size();
      if (!converter.insert_mode && at < text.size()) text.erase(at, 1);
      text.insert(at, 1, static_cast<char>(key));
      GotoField(column, row, 0);
      pc::Write(text);
      GotoField(column, row, cursor);
      ++cursor;
      continue;
    }
    switch (key) {
      case key::kUp: return kHeaderExitUp;
      case key::kDown: return kHeaderExitDown;
      case key::kF1: return kHeaderExitF1;
      case key::kF2: return kHeaderExitF2;
      case key::kScan10: return kHeaderExitEsc;
      case key::kIns:
        converter.insert_mode = !converter.insert_mode;
        ShowInsertMode();
        break;
      case key::kDel:
        if (static_cast<size_t>(cursor) <= text.size()) text.erase(static_cast<size_t>(cursor - 1), 1);
        GotoField(column, row, 0);
        pc::Write(text + " ");
        GotoField(column, row, cursor - 1);
        break;
      case key::kLeft:
        if (cursor > 1) --cursor;
        GotoField(column, row, cursor - 1);
        break;
      case key::kRight:
        if (cursor < width) ++cursor;
        GotoField(column, row, cursor - 1);
        break;
      default:
        break;   // other keys do nothing here
    }
  }
}

void LoadHeader() {
  if (!LoadHeaderFile(converter.header)) pc::RunIoError(100, "LoadHeader", kHeaderFileName);
  // The contest name shows when its field is edited again, right after this.
  for (const HeaderField& field : HeaderFields())
    if (field.dat_line != 0 && field.value != &EdiHeader::contest_name) ShowValue(field);
}

void SaveHeader() {
  if (!SaveHeaderFile(converter.header)) pc::RunIoError(101, "SaveHeader", kHeaderFileName);
  WriteAtPosition(kHintColumn, kHintRow, std::string("Header saved in ") + kHeaderFileName + " file");
  ReadKey();
}

bool RunHeaderForm() {
  pc::TextColor(kValueColour);
  ShowInsertMode();
  EdiHeader& header = converter.header;
  int number = kFieldContestName;
  for (;;) {
    const HeaderField& field = HeaderFieldAt(number);
    if (field.kind == FieldKind::kSectionList) {
      PickFromList(field, " SECTION ", 52, 3, 76, 6, kSectionNames, 22, 0, "12");
      number = kFieldBand;
      continue;
    }
    if (field.kind == FieldKind::kBandList) {
      PickFromList(field, " BAND ", 62, 3, 77, 12, kBandNames, 14, 1, "12345678");
      number = kFieldClubCall;
      continue;
    }
    if (number == kFieldEndDate) {
      // The end date starts as a copy of the start date, from either side.
      header.end_date = header.start_date;
      ShowValue(field);
    }
    std::string& text = header.*field.value;
    const uint8_t exit = EditHeaderField(field.column, field.row, field.width, field.max_length,
                                         field.semicolon_allowed, text);
    if (exit == kHeaderExitEsc) return false;

    if (number == kFieldContestName) {
      if (exit == kHeaderExitUp) {
        number = kFieldRemark3;
      } else if (exit == kHeaderExitF1 && pc::FileExists(kHeaderFileName)) {
        LoadHeader();
        WriteAtPosition(kHintColumn, kHintRow, std::string(27, ' '));
        ShowValue(field);
      } else {
        number = kFieldContestName + 1;
      }
    } else if (number == kFieldClubCall && exit == kHeaderExitUp) {
      number = kFieldAddress2;
    } else if (number == kFieldRemark3) {
      switch (exit) {
        case kHeaderExitEnter:
          if (ConfirmFinish()) return true;
          number = kFieldContestName;
          break;
        case kHeaderExitUp: number = kFieldRemark3 - 1; break;
        case kHeaderExitDown: number = kFieldContestName; break;
        case kHeaderExitF2: SaveHeader(); return true;
        default: return true;   // Tab and F1 finish at once
      }
    } else {
      number += exit == kHeaderExitUp ? -1 : 1;
    }
  }
}
