// Pop-up windows, frames and fast writes.
//
// The console (pc.h) owns the current window, cursor and text attribute; this
// file keeps them consistent as windows open and close. Each open window is a
// heap WindowFrame on a singly linked stack: it remembers the console state
// at opening, its own frame rectangle and the cells it covers. Frames and
// saved cells are addressed through the frame's own rectangle, not through
// whatever window the caller has made current since, so a caller that widens
// the console window (to prompt below a file list, say) still gets the screen
// back exactly. Fast writes go straight into video memory, addressed with the
// BIOS columns-per-row word, and clip to the current window.
#include "tui/windows.h"

#include <algorithm>
#include <new>

#include "tui/input.h"
#include "tui/utils.h"

WindowsState windows_state;

namespace {

constexpr uint16_t kCrtStatusPort = 0x3DA;
constexpr uint8_t kRetraceBit = 0x01;
// A status port that never toggles must not hang the program: a real
// retrace comes within a few dozen polls.
constexpr int kRetracePollLimit = 100000;

// Frame character sets: top-left, top, top-right, left, right, bottom-left,
// bottom, bottom-right (code page 437).
constexpr uint8_t kDoubleFrame[8] = {201, 205, 187, 186, 186, 200, 205, 188};
constexpr uint8_t kSingleFrame[8] = {218, 196, 191, 179, 179, 192, 196, 217};

constexpr size_t kTitleMax = 63;

int ScreenColumns() {
  int columns = pc::BdaPeekWord(pc::kBdaColumns);
  return columns > 0 ? columns : pc::kScreenColumns;
}

// Byte offset of an absolute cell in the video buffer, or -1 off the screen.
// The mode byte reads 3 (colour) here, so the buffer is always the colour one.
int CellOffset(int column, int row) {
  int columns = ScreenColumns();
  if (column < 1 || column > columns || row < 1 || row > pc::kScreenRows) return -1;
  return ((row - 1) * columns + (column - 1)) * 2;
}

// Waits for the start of a horizontal retrace: first out of any retrace in
// progress, then (interrupts off) into the next one, and stores inside it.
template <typename Store>
void StoreInRetrace(Store store) {
  if (!windows_state.snow_check) {
    store();
    return;
  }
  for (int i = 0; i < kRetracePollLimit && (pc::PortIn(kCrtStatusPort) & kRetraceBit); ++i) {
  }
  pc::InterruptsOff off;
  for (int i = 0; i < kRetracePollLimit && !(pc::PortIn(kCrtStatusPort) & kRetraceBit); ++i) {
  }
  store();
}

void PokeCell(int column, int row, uint8_t ch, uint8_t attr) {
  int offset = CellOffset(column, row);
  if (offset < 0) return;
  StoreInRetrace([&] {
    pc::VideoPoke(offset, ch);
    pc::VideoPoke(offset + 1, attr);
  });
}

void SaveCells(WindowFrame& frame) {
  frame.cells.clear();
  for (int row = frame.top; row <= frame.bottom; ++row) {
    for (int column = frame.left; column <= frame.right; ++column) {
      int offset = CellOffset(column, row);
      frame.cells.push_back(static_cast<char>(offset < 0 ? 0 : pc::VideoPeek(offset)));
      frame.cells.push_back(static_cast<char>(offset < 0 ? 0 : pc::VideoPeek(offset + 1)));
    }
  }
}

void RestoreCells(const WindowFrame& frame) {
  size_t i = 0;
  for (int row = frame.top; row <= frame.bottom; ++row) {
    for (int column = frame.left; column <= frame.right; ++column) {
      if (i + 2 > frame.cells.size()) return;
      PokeCell(column, row, static_cast<uint8_t>(frame.cells[i]), static_cast<uint8_t>(frame.cells[i + 1]));
      i += 2;
    }
  }
}

// Draws the frame of a window over its full rectangle: double-line with the
// title in its own attribute when active, single-line with the title in the
// frame attribute when another window lies on top of it.
void DrawFrame(const WindowFrame& frame, bool active) {
  const uint8_t* set = active ? kDoubleFrame : kSingleFrame;
  uint8_t title_attr = active ? frame.title_attr : frame.frame_attr;
  int width = frame.right - frame.left + 1;
  int height = frame.bottom - frame.top + 1;
  auto put = [&](int x, int y, uint8_t ch, uint8_t attr) {
    PokeCell(frame.left + x - 1, frame.top + y - 1, ch, attr);
  };

  put(1, 1, set[0], frame.frame_attr);
  for (int x = 2; x <= width - 1; ++x) put(x, 1, set[1], frame.frame_attr);
  put(width, 1, set[2], frame.frame_attr);

  std::string title = frame.title.substr(0, static_cast<size_t>(std::max(0, width - 2)));
  int start = (width - static_cast<int>(title.size())) / 2 + 1;
  for (size_t i = 0; i < title.size(); ++i)
    put(start + static_cast<int>(i), 1, static_cast<uint8_t>(title[i]), title_attr);

  for (int y = 2; y <= height - 1; ++y) {
    put(1, y, set[3], frame.frame_attr);
    put(width, y, set[4], frame.frame_attr);
  }

  if (height >= 2) {
    put(1, height, set[5], frame.frame_attr);
    for (int x = 2; x <= width - 1; ++x) put(x, height, set[6], frame.frame_attr);
    put(width, height, set[7], frame.frame_attr);
  }
}

// Pascal's Round for a non-negative half: 0.5 rounds up.
int HalfRoundedUp(int length) { return (length + 1) / 2; }

}  // namespace

void OpenWindow(int left, int top, int right, int bottom, const std::string& title, uint8_t title_attr,
                uint8_t frame_attr) {
  if (windows_state.top != nullptr) DrawFrame(*windows_state.top, false);

  auto* frame = new WindowFrame;
  frame->previous = windows_state.top;
  frame->saved = pc::GetConsoleState();
  frame->left = left;
  frame->top = top;
  frame->right = right;
  frame->bottom = bottom;
  frame->title = title.substr(0, kTitleMax);
  frame->title_attr = title_attr;
  frame->frame_attr = frame_attr;

  SaveCells(*frame);
  DrawFrame(*frame, true);
  pc::Window(left + 1, top + 1, right - 1, bottom - 1);

  windows_state.top = frame;
  ++windows_state.count;
}

void CloseWindow() {
  WindowFrame* frame = windows_state.top;
  if (frame == nullptr) return;
  RestoreCells(*frame);
  pc::SetConsoleState(frame->saved);
  windows_state.top = frame->previous;
  delete frame;
  if (windows_state.top != nullptr) DrawFrame(*windows_state.top, true);
  --windows_state.count;
}

int OpenWindowCount() { return windows_state.count; }

void ResetWindows() {
  while (windows_state.top != nullptr) {
    WindowFrame* frame = windows_state.top;
    windows_state.top = frame->previous;
    delete frame;
  }
  windows_state.~WindowsState();
  new (&windows_state) WindowsState();
  input_state.~InputState();
  new (&input_state) InputState();
}

void DrawBox(int left, int top, int right, int bottom, uint8_t attr) {
  // A colour, not a whole attribute: the box keeps the background it is drawn
  // on (white lines on the red status panel, blue on the converter's green).
  uint8_t old_attr = pc::TextAttr();
  pc::TextColor(attr);
  const uint8_t box_attr = pc::TextAttr();
  auto put = [box_attr](int x, int y, uint8_t ch) {
    // Written through the console, the window's last cell would scroll the
    // whole window up a row: that one corner is stored directly.
    int width = pc::WindowRight() - pc::WindowLeft() + 1;
    int height = pc::WindowBottom() - pc::WindowTop() + 1;
    if (x == width && y == height) {
      pc::PutCell(pc::WindowRight(), pc::WindowBottom(), ch, box_attr);
      return;
    }
    pc::GotoXY(x, y);
    pc::WriteChar(ch);
  };
  for (int x = left + 1; x < right; ++x) {
    put(x, top, 205);
    put(x, bottom, 205);
  }
  for (int y = top + 1; y < bottom; ++y) {
    put(left, y, 186);
    put(right, y, 186);
  }
  put(left, top, 201);
  put(right, top, 187);
  put(left, bottom, 200);
  put(right, bottom, 188);
  pc::SetTextAttr(old_attr);
}

void StatusLine(int row, const std::string& text) {
  std::string shown = text.substr(0, 35);
  pc::Window(14, row, 15 + static_cast<int>(shown.size()), row);
  pc::TextBackground(5);
  pc::TextColor(15);
  pc::ClrScr();
  pc::Write(" " + UpperCase(shown));
  pc::TextBackground(2);
  pc::Window(2, 10, 60, 17);
}

void MessageWindow(int centre_column, int top, const std::string& text, uint8_t attr) {
  int h = std::min(HalfRoundedUp(static_cast<int>(text.size())) + 2, 39);
  OpenWindow(centre_column - h, top, centre_column + h, top + 2, "", 79, 78);
  uint8_t old_attr = pc::TextAttr();
  pc::SetTextAttr(attr);
  pc::ClrScr();
  WriteAt(3, 1, text, attr);
  pc::SetTextAttr(old_attr);
}

char PromptWindow(const std::string& text, const std::string& title) {
  int h = std::min(HalfRoundedUp(static_cast<int>(text.size())) + 3, 39);
  OpenWindow(32 - h, 21, 32 + h, 23, " " + title + " ", 79, 78);
  pc::TextBackground(4);
  pc::TextColor(15);
  pc::ClrScr();
  pc::Write(text);  // from the first inside column: the questions bring their own indent
  pc::GotoXY(std::max(1, static_cast<int>(text.size())), 1);
  uint8_t ch = pc::ReadChar();
  if (ch == 0) pc::ReadChar();  // the scan code of an extended key
  CloseWindow();
  return static_cast<char>(ch);
}

void WriteAt(int column, int row, const std::string& text, uint8_t attr) {
  int width = pc::WindowRight() - pc::WindowLeft() + 1;
  int height = pc::WindowBottom() - pc::WindowTop() + 1;
  if (column < 1 || column > width || row < 1 || row > height) return;
  int count = std::min(static_cast<int>(text.size()), width - column + 1);
  for (int i = 0; i < count; ++i)
    PokeCell(pc::WindowLeft() + column - 1 + i, pc::WindowTop() + row - 1, static_cast<uint8_t>(text[i]), attr);
}

void FillAt(int column, int row, int count, uint8_t character, uint8_t attr) {
  if (count <= 0) return;
  WriteAt(column, row, std::string(static_cast<size_t>(count), static_cast<char>(character)), attr);
}

void WriteFieldAt(int column, int row, int width, const std::string& text) {
  pc::GotoXY(column, row);
  pc::Write(std::string(static_cast<size_t>(std::max(0, width + 1)), ' '));
  pc::GotoXY(column, row);
  pc::Write(text);
}

void InvertCell(int column, int row, uint8_t mask) {
  // As the BIOS does it: read and write the cell under the cursor.
  pc::GotoXY(column, row);
  int x = pc::WindowLeft() + pc::WhereX() - 1;
  int y = pc::WindowTop() + pc::WhereY() - 1;
  pc::PutCell(x, y, pc::CharAt(x, y), static_cast<uint8_t>(pc::AttrAt(x, y) ^ mask));
}

void InvertRun(int column, int row, int count, uint8_t mask) {
  for (int i = 0; i < count; ++i) InvertCell(column + i, row, mask);
}

void FillBar(int column, int row, int width) {
  FillAt(column, row, width, 219, static_cast<uint8_t>(pc::TextAttr() >> 4));
}

void SetSnowCheck(bool on) { windows_state.snow_check = on; }
bool SnowCheck() { return windows_state.snow_check; }
