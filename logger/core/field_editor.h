// The entry-line field editor: the text of one field visit, its cursor, and
// the editing keys (typed characters, Backspace, Del, the cursor keys and the
// insert toggle). Every other key is "not mine" and goes to the hot keys.
#pragma once

#include <string>

#include "logger/core/hot_keys.h"
#include "platform/keys.h"

// One field visit: the text being edited and where it stands.
struct FieldEdit {
  EntryField field;
  int column;        // window column of the field start
  int row;
  int width;
  std::string text;  // kept equal to the record's field after every change
  int& cursor;       // cursor column, 1-based inside the field (shared by the fields)
  int shown = 1;     // where the cursor stands on the screen, as a field column
};

// What an editing key did to the field.
enum class FieldKey {
  kNotMine,    // no editing key: a hot key, or nothing
  kUnchanged,  // an editing key that left the text as it was (a cursor move, a refused character)
  kTyped,      // a character went in
  kBackspace,  // the last character went
  kDeleted,    // Del took the character at the cursor
};

// The upper-cased key; in the CALL field "-" is "/".
pc::KeyCode NormalisedKey(pc::KeyCode key, EntryField field);
// Draws the field and puts the cursor where the field starts editing.
void EnterField(FieldEdit& edit);
FieldKey EditFieldKey(FieldEdit& edit, pc::KeyCode key);
// The cursor back where it stood, after something drew elsewhere.
void ShowFieldCursor(const FieldEdit& edit);
