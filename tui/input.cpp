// Keys, the dialog field editor, the bar editor and the highlight-bar menus.
//
// Every editor reads through ReadKey, which folds the console's two-part
// extended keys (0, then the scan code) into one code: scan code * 256.
// EditField is cursor addressed and reports how it was left, so a form can
// walk its fields; its cursor column is shared by all fields and reset when a
// field is entered. EditBar and the menus paint with the fast writes.
#include "tui/input.h"

#include <algorithm>

#include "platform/pc.h"
#include "tui/utils.h"
#include "tui/windows.h"

InputState input_state;

namespace {


// ASCII letters alone are folded: 'y' (121) becomes 'Y' (89), while control codes such as Enter
// and Esc come through unchanged and can still be compared afterwards.
char UpperChar(uint8_t ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : static_cast<char>(ch); }

// Only blank and "&" .. "z" go into a field.
bool FieldCharacter(uint8_t ch) { return ch == ' ' || (ch >= 38 && ch <= 122); }

void WriteFieldText(int column, int row, const std::string& text) {
  pc::GotoXY(column, row);
  pc::Write(text);
}

// The bar is nothing but flipped attributes, so the menu text must already be on screen. Flipping
// the same cells with the same mask a second time restores them, which is why each flip here has
// to be paired with another over the same run.
uint8_t RunMenu(int left, int top, int right, int bottom, int initial_index, uint8_t mask,
                const std::string& hot_keys, bool& escaped) {
  CursorHidden();
  // The right column itself stays outside the bar: left 2 and right 10 give 8 cells, columns 2 to
  // 9.
  int width = right - left;
  int last_index = bottom - top;
  int index = std::max(0, initial_index);
  InvertRun(left, top + index, width, mask);
  // The old row is flipped back before index changes; in the other order its bar would stay on the
  // screen.
  auto move_to = [&](int next) {
    InvertRun(left, top + index, width, mask);
    index = next;
    InvertRun(left, top + index, width, mask);
  };
  escaped = false;
  for (;;) {
    uint16_t key = ReadKey();
    if (key == key::kEnter) break;
    if (key == key::kEsc) {
      escaped = true;
      break;
    }
    if (key < 256) {
      // CharPos counts from 1 and gives 0 for no match, so the second hot key leads to index 1. A
      // hot key only moves the bar; Enter is still needed to choose.
      int p = CharPos(hot_keys, static_cast<char>(key));
      if (p > 0) move_to(p - 1);
    } else if (key == key::kUp) {
      if (index > 0) move_to(index - 1);
    } else if (key == key::kDown) {
      if (index < last_index) move_to(index + 1);
    }
  }
  // Both Enter and Esc come through here, so the last bar is taken off and the rows have their own
  // colours again.
  InvertRun(left, top + index, width, mask);
  CursorNormal();
  return static_cast<uint8_t>(index);
}

}  // namespace

pc::KeyCode ReadKey() {
  uint8_t ch = pc::ReadChar();
  if (ch != 0) return ch;
  return pc::Extended(pc::ReadChar());
}

// Draining through ReadKey takes both parts of an extended key, so no scan code is left behind to
// be read as a character.
void FlushKeys() {
  while (pc::KeyPressed()) ReadKey();
}

void Beep(uint16_t frequency_hz, uint32_t ms) {
  pc::SpeakerTone(frequency_hz);
  pc::DelayMs(ms);
  pc::SpeakerOff();
}

void CursorNormal() { pc::SetCursorShape(6, 7); }
void CursorHalf() { pc::SetCursorShape(3, 6); }
void CursorThin() { pc::SetCursorShape(30, 31); }
void CursorBlock() { pc::SetCursorShape(0, 31); }
void CursorHidden() { pc::SetCursorShape(32, 32); }

// Edits text in place, so Esc leaves the changes made so far in the caller's string; only
// exit_code tells how the field was left.
void EditField(int column, int row, int width, std::string& text, uint8_t& exit_code) {
  exit_code = kExitEditing;
  input_state.field_cursor = 1;
  if (!text.empty())
    WriteFieldText(column, row, text);
  else
    WriteFieldText(column, row, std::string(static_cast<size_t>(std::max(0, width)), ' '));
  pc::GotoXY(column, row);

  // Of the exit codes only kExitEditing (255) lies above kExitEsc (5). A new code for leaving the
  // field must stay at or below 5, or the loop goes on.
  while (exit_code > kExitEsc) {
    uint16_t key = ReadKey();
    int& cursor = input_state.field_cursor;
    if (key < 256) {
      auto ch = static_cast<uint8_t>(UpperChar(static_cast<uint8_t>(key)));
      if (ch == key::kEnter) {
        exit_code = kExitEnter;
      } else if (ch == key::kTab) {
        exit_code = kExitTab;
      } else if (ch == key::kEsc) {
        exit_code = kExitEsc;
      } else if (ch == key::kBackspace) {
        // Always the last character, wherever the cursor stands.
        if (!text.empty()) text.pop_back();
        // Blanks go first because the shortened text alone would leave the removed character
        // standing on the screen.
        WriteFieldText(column, row, std::string(static_cast<size_t>(std::max(0, width)), ' '));
        WriteFieldText(column, row, text);
        cursor = static_cast<int>(text.size()) + 1;
      } else if (FieldCharacter(ch)) {
        // Typing replaces the character under the cursor: "ABC" with the cursor at 2 and 'x' typed
        // becomes "AXC", cursor at 3. A text that already fills the width takes no character until
        // one is deleted.
        if (static_cast<int>(text.size()) < width) {
          // Right can carry the cursor beyond the text. With "AB" and the cursor at 5, at becomes
          // 2 and the character is appended without a gap.
          size_t at = std::min(static_cast<size_t>(cursor - 1), text.size());
          if (at < text.size()) text.erase(at, 1);
          text.insert(at, 1, static_cast<char>(ch));
          WriteFieldText(column, row, text);
          ++cursor;
          input_state.modified = true;
        }
      }
    } else if (key == key::kLeft) {
      if (cursor > 1) --cursor;
    } else if (key == key::kRight) {
      if (cursor < width) ++cursor;
    } else if (key == key::kDel) {
      // Del works at the cursor: "ABC" with the cursor at 2 leaves "AC", and the blank written
      // after it covers the old C.
      if (cursor >= 1 && static_cast<size_t>(cursor) <= text.size()) text.erase(static_cast<size_t>(cursor - 1), 1);
      WriteFieldText(column, row, text + " ");
    } else if (key == key::kUp) {
      exit_code = kExitUp;
    } else if (key == key::kDown) {
      exit_code = kExitDown;
    } else if (key == key::kScan10) {
      exit_code = kExitEsc;
    }
    if (exit_code > kExitEsc) pc::GotoXY(column + input_state.field_cursor - 1, row);
  }
}

bool EditFieldModified() { return input_state.modified; }
void ClearEditFieldModified() { input_state.modified = false; }

std::string EditBar(int column, int row, int width, const std::string& initial) {
  // The bar is one cell wider than the text limit, which leaves room for the "_" mark after a full
  // text.
  auto paint = [&](const std::string& shown) {
    FillBar(column, row, width + 1);
    WriteAt(column, row, shown, pc::TextAttr());
  };
  // Returns 0 for an extended key. That is neither Enter, Esc nor Backspace and lies below 32, so
  // the callers pass over it; any keys still waiting are dropped with it.
  auto read_char = [] {
    uint8_t ch = pc::ReadChar();
    if (ch == 0) {
      pc::ReadChar();  // the scan code: extended keys are not text
      FlushKeys();
    }
    return ch;
  };

  std::string text = initial;
  paint(text + "_");
  uint8_t ch = read_char();
  // The first typed character replaces the initial text. Control characters
  // never become text, here as below.
  if (ch >= 32) text = std::string(1, static_cast<char>(ch));
  while (ch != key::kEnter) {
    if (ch == key::kEsc) {
      text.clear();
      break;
    }
    paint(text + "_");
    ch = read_char();
    if (ch == key::kBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (ch >= 32) {
      text.push_back(static_cast<char>(ch));
      // A full bar scrolls: with width 3, typing D after "ABC" keeps "BCD".
      if (static_cast<int>(text.size()) > std::max(0, width)) text.erase(0, 1);
    }
  }
  paint(text);
  return text;
}

uint8_t MenuSelect(int left, int top, int right, int bottom, int initial_index, uint8_t mask,
                   const std::string& hot_keys) {
  bool escaped = false;
  uint8_t index = RunMenu(left, top, right, bottom, initial_index, mask, hot_keys, escaped);
  return escaped ? 255 : index;
}

// Esc yields the starting index, so the caller can't tell it from Enter on that row; MenuSelect
// reports it as 255.
uint8_t MenuSelectKeep(int left, int top, int right, int bottom, int initial_index, uint8_t mask,
                       const std::string& hot_keys) {
  bool escaped = false;
  uint8_t index = RunMenu(left, top, right, bottom, initial_index, mask, hot_keys, escaped);
  return escaped ? static_cast<uint8_t>(std::max(0, initial_index)) : index;
}

// Only ch is folded, so letters must hold capitals: 'b' in "ABC" gives 2, but in "abc" gives 0.
int CharPos(const std::string& letters, char ch) {
  size_t at = letters.find(UpperChar(static_cast<uint8_t>(ch)));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}
