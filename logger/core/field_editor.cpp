// The entry-line field editor.
//
// One editor serves the four fields; a small table of what each field accepts
// tells them apart. The cursor column may stand beyond the text (Right moves
// it up to the field width in every field but CALL): a character typed there
// is appended, and the cursor column still advances from where it stood, so
// the field's limit counts from the cursor, not from the text. An empty
// report field starts editing at column 1, so it takes all three characters.
#include "logger/core/field_editor.h"

#include "logger/core/core_state.h"
#include "logger/core/editors.h"
#include "platform/pc.h"

namespace {

constexpr uint8_t kCallSpecialChar = 134;  // a letter of some national calls

bool Accepts(EntryField field, pc::KeyCode key) {
  if (key::IsExtended(key)) return false;
  const auto ch = static_cast<uint8_t>(key);
  const bool digit = ch >= '0' && ch <= '9';
  switch (field) {
    case EntryField::kCall: return digit || (ch >= 'A' && ch <= 'Z') || ch == '/' || ch == kCallSpecialChar;
    case EntryField::kReport: return digit || ch == 'A';
    case EntryField::kNumber: return digit;
    case EntryField::kLocator: return digit || (ch >= 'A' && ch <= 'X');
  }
  return false;
}

int Length(const FieldEdit& edit) { return static_cast<int>(edit.text.size()); }

void PlaceCursorAt(FieldEdit& edit, int field_column) {
  edit.shown = field_column;
  ShowFieldCursor(edit);
}

void PlaceCursor(FieldEdit& edit) { PlaceCursorAt(edit, edit.cursor); }

// The text padded with blanks to the field width, and not one cell more: the
// report-sent field ends right where the serial sent begins.
void RewriteField(const FieldEdit& edit) {
  pc::GotoXY(edit.column, edit.row);
  std::string shown = edit.text;
  if (Length(edit) < edit.width) shown.append(static_cast<size_t>(edit.width - Length(edit)), ' ');
  pc::Write(shown);
}

// Overwrite replaces the character at the cursor, insert pushes the rest
// right; the text is cut to the field.
bool TypeChar(FieldEdit& edit, char ch) {
  const int length = Length(edit);
  if (edit.field == EntryField::kCall ? length >= edit.width : edit.cursor > edit.width) return false;
  const int pos = edit.cursor <= length ? edit.cursor : length + 1;
  if (!core.insert_mode && pos <= length) edit.text.erase(static_cast<size_t>(pos - 1), 1);
  edit.text.insert(static_cast<size_t>(pos - 1), 1, ch);
  if (Length(edit) > edit.width) edit.text.resize(static_cast<size_t>(edit.width));
  ++edit.cursor;
  RewriteField(edit);
  PlaceCursorAt(edit, pos + 1);  // right after the character typed
  return true;
}

}  // namespace

pc::KeyCode NormalisedKey(pc::KeyCode key, EntryField field) {
  if (key >= 'a' && key <= 'z') key = static_cast<pc::KeyCode>(key - 'a' + 'A');
  if (field == EntryField::kCall && key == '-') key = '/';
  return key;
}

void ShowFieldCursor(const FieldEdit& edit) { pc::GotoXY(edit.column + edit.shown - 1, edit.row); }

void EnterField(FieldEdit& edit) {
  const int length = Length(edit);
  switch (edit.field) {
    case EntryField::kCall:
    case EntryField::kLocator: edit.cursor = length + 1; break;
    case EntryField::kReport: edit.cursor = length == 0 ? 1 : 2; break;
    case EntryField::kNumber: edit.cursor = 1; break;
  }
  RewriteField(edit);
  PlaceCursor(edit);
}

FieldKey EditFieldKey(FieldEdit& edit, pc::KeyCode key) {
  const int length = Length(edit);
  switch (key) {
    case key::kBackspace:
      // Always the last character, wherever the cursor stands.
      if (!edit.text.empty()) edit.text.pop_back();
      RewriteField(edit);
      edit.cursor = Length(edit) + 1;
      PlaceCursor(edit);
      return FieldKey::kBackspace;
    case key::kDel:
      if (edit.cursor <= length) edit.text.erase(static_cast<size_t>(edit.cursor - 1), 1);
      RewriteField(edit);
      PlaceCursor(edit);
      return FieldKey::kDeleted;
    case key::kLeft:
      if (edit.cursor > 1) --edit.cursor;
      PlaceCursor(edit);
      return FieldKey::kUnchanged;
    case key::kRight: {
      const int limit = edit.field == EntryField::kCall ? length + 1 : edit.width;
      if (edit.cursor < limit) ++edit.cursor;
      PlaceCursor(edit);
      return FieldKey::kUnchanged;
    }
    case key::kHome:
      edit.cursor = 1;
      PlaceCursor(edit);
      return FieldKey::kUnchanged;
    case key::kEnd:
      edit.cursor = edit.field == EntryField::kReport ? (length > 0 ? length : 1) : length + 1;
      PlaceCursor(edit);
      return FieldKey::kUnchanged;
    case key::kAltI:
      core.insert_mode = !core.insert_mode;
      RestoreEditCursor();
      return FieldKey::kUnchanged;
    default:
      break;
  }
  if (!Accepts(edit.field, key)) return FieldKey::kNotMine;
  return TypeChar(edit, static_cast<char>(key)) ? FieldKey::kTyped : FieldKey::kUnchanged;
}
