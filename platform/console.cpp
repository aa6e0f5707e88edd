// The console: current window, cursor, text attribute and cursor shape, with
// the DOS CRT semantics every drawing routine relies on.
//
// Positions given to and returned by the console are relative to the current
// window; the window itself is absolute. Writing wraps at the window's right
// edge and scrolls the window (never the whole screen) up when the cursor
// leaves its bottom row, so a character written into the bottom-right cell
// scrolls at once. All drawing goes through PutCell, so video memory stays
// the one truth that the renderer and the harness read back.
#include <string>

#include "platform/machine_internal.h"
#include "platform/pc.h"

namespace pc {
namespace {

struct ConsoleCore {
  ConsoleState state;
  // BIOS cursor scan lines; 6-7 is the colour adapter's underline.
  uint8_t cursor_start = 6;
  uint8_t cursor_end = 7;
};

ConsoleCore console;

int Width() { return console.state.right - console.state.left + 1; }
int Height() { return console.state.bottom - console.state.top + 1; }

// Rows are window-relative; copies a whole window row.
void CopyRow(int from_row, int to_row) {
  const ConsoleState& s = console.state;
  for (int x = s.left; x <= s.right; ++x) {
    PutCell(x, s.top + to_row - 1, CharAt(x, s.top + from_row - 1), AttrAt(x, s.top + from_row - 1));
  }
}

void BlankRow(int row, int from_column = 1) {
  const ConsoleState& s = console.state;
  for (int x = s.left + from_column - 1; x <= s.right; ++x) PutCell(x, s.top + row - 1, ' ', s.text_attr);
}

void ScrollUp() {
  for (int row = 1; row < Height(); ++row) CopyRow(row + 1, row);
  BlankRow(Height());
}

void LineFeed() {
  if (console.state.cursor_y < Height()) {
    ++console.state.cursor_y;
  } else {
    ScrollUp();
  }
}

void Beep() {
  SpeakerTone(800);
  DelayMs(100);
  SpeakerOff();
}

void PutChar(uint8_t ch) {
  ConsoleState& s = console.state;
  switch (ch) {
    case '\r': s.cursor_x = 1; return;
    case '\n': LineFeed(); return;
    case 8:
      if (s.cursor_x > 1) --s.cursor_x;
      return;
    case 7: Beep(); return;
    default: break;
  }
  PutCell(s.left + s.cursor_x - 1, s.top + s.cursor_y - 1, ch, s.text_attr);
  if (++s.cursor_x > Width()) {
    s.cursor_x = 1;
    LineFeed();
  }
}

}  // namespace

void Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right || top > bottom) return;
  console.state.left = left;
  console.state.top = top;
  console.state.right = right;
  console.state.bottom = bottom;
  console.state.cursor_x = 1;
  console.state.cursor_y = 1;
}

int WindowLeft() { return console.state.left; }
int WindowTop() { return console.state.top; }
int WindowRight() { return console.state.right; }
int WindowBottom() { return console.state.bottom; }

void GotoXY(int column, int row) {
  if (column < 1 || row < 1 || column > Width() || row > Height()) return;
  console.state.cursor_x = column;
  console.state.cursor_y = row;
}

int WhereX() { return console.state.cursor_x; }
int WhereY() { return console.state.cursor_y; }

void TextColor(int colour) {
  // Blink is +16 here; the classic +128 is accepted as well.
  const bool blink = (colour & 16) != 0 || (colour & 128) != 0;
  console.state.text_attr =
      static_cast<uint8_t>((console.state.text_attr & 0x70) | (colour & 0x0F) | (blink ? 0x80 : 0));
}

void TextBackground(int colour) {
  console.state.text_attr = static_cast<uint8_t>((console.state.text_attr & 0x8F) | ((colour & 7) << 4));
}

void SetTextAttr(uint8_t attr) { console.state.text_attr = attr; }
uint8_t TextAttr() { return console.state.text_attr; }
void NormVideo() { console.state.text_attr = 7; }

void ClrScr() {
  for (int row = 1; row <= Height(); ++row) BlankRow(row);
  console.state.cursor_x = 1;
  console.state.cursor_y = 1;
}

void ClrEol() { BlankRow(console.state.cursor_y, console.state.cursor_x); }

void InsLine() {
  for (int row = Height(); row > console.state.cursor_y; --row) CopyRow(row - 1, row);
  BlankRow(console.state.cursor_y);
}

void DelLine() {
  for (int row = console.state.cursor_y; row < Height(); ++row) CopyRow(row + 1, row);
  BlankRow(Height());
}

void Write(const std::string& text) {
  for (char c : text) PutChar(static_cast<uint8_t>(c));
}

void WriteChar(uint8_t ch) { PutChar(ch); }

void WriteLn(const std::string& text) {
  Write(text);
  PutChar('\r');
  PutChar('\n');
}

std::string ReadLine(int max_length) {
  std::string line;
  for (;;) {
    const uint8_t ch = ReadChar();
    if (ch == 0) {
      ReadChar();  // an extended key has no place in a line
      continue;
    }
    if (ch == key::kEnter) break;
    if (ch == key::kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        Write("\b \b");
      }
    } else if (ch == key::kEsc) {
      for (size_t i = 0; i < line.size(); ++i) Write("\b \b");
      line.clear();
    } else if (ch >= 32 && static_cast<int>(line.size()) < max_length) {
      line.push_back(static_cast<char>(ch));
      PutChar(ch);
    }
  }
  PutChar('\r');
  PutChar('\n');
  return line;
}

void SetCursorShape(uint8_t start_line, uint8_t end_line) {
  console.cursor_start = start_line;
  console.cursor_end = end_line;
}

uint8_t CursorStartLine() { return console.cursor_start; }
uint8_t CursorEndLine() { return console.cursor_end; }

ConsoleState GetConsoleState() { return console.state; }

void SetConsoleState(const ConsoleState& state) {
  ConsoleCore next;
  next.cursor_start = console.cursor_start;
  next.cursor_end = console.cursor_end;
  if (state.left >= 1 && state.top >= 1 && state.right <= kScreenColumns && state.bottom <= kScreenRows &&
      state.left <= state.right && state.top <= state.bottom) {
    next.state.left = state.left;
    next.state.top = state.top;
    next.state.right = state.right;
    next.state.bottom = state.bottom;
  }
  next.state.text_attr = state.text_attr;
  console = next;
  GotoXY(state.cursor_x, state.cursor_y);
}

namespace detail {
void ResetConsole() { console = ConsoleCore{}; }
}  // namespace detail

}  // namespace pc
