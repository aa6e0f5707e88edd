// From the 80x25 cell array to terminal output.
//
// The renderer keeps a shadow of what the terminal shows and emits only the
// cells that differ from it, plus the cursor: a whole frame as one string for
// one write. Colours are the VGA palette as 24-bit SGR, or the 16 ANSI colours
// where the terminal does not do 24-bit; attribute bit 7 is SGR blink. A
// terminal smaller than 80x25 gets a plain notice instead of the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/pc.h"

namespace pc::terminal {

enum class CursorShape : uint8_t { kHidden, kUnderline, kBlock };

struct CursorView {
  int column = 1, row = 1;  // absolute, 1-based
  CursorShape shape = CursorShape::kUnderline;
};

// The cursor the console has: position from the window and cursor, shape from
// the BIOS scan lines (start bit 5 hides it, a start line 0..3 is a block).
CursorView CursorFromConsole(const ConsoleState& console, uint8_t start_line);

class Renderer {
 public:
  explicit Renderer(bool truecolor = true) : truecolor_(truecolor) {}

  // Terminal size in cells; a change redraws everything at the next render.
  void SetTerminalSize(int columns, int rows);
  // The terminal may show anything (resize, start): the next render redraws all.
  void Invalidate() { full_redraw_ = true; }
  bool TooSmall() const { return columns_ < kScreenColumns || rows_ < kScreenRows; }

  // Appends what brings the terminal to cells (kVideoBytes: char, attr, ...)
  // and cursor; nothing when it already shows them.
  void Render(const uint8_t* cells, const CursorView& cursor, std::string& out);

  // Entered at start and left on every exit (the leave string is also written
  // from a fatal-signal handler, so it is a constant).
  static const char* EnterSequence();
  static const char* LeaveSequence();

 private:
  void MoveTo(int x, int y, std::string& out);  // 0-based
  void SetAttr(uint8_t attr, std::string& out);
  void AppendColour(bool background, int colour, std::string& out) const;
  void RenderNotice(std::string& out);
  void RenderCursor(const CursorView& cursor, std::string& out);

  bool truecolor_;
  int columns_ = kScreenColumns, rows_ = kScreenRows;
  // What the terminal shows: the cells, the SGR state (-1 unknown), where its
  // cursor stands (-1 unknown) and the cursor's look.
  bool full_redraw_ = true;
  bool notice_shown_ = false;
  std::array<uint8_t, kVideoBytes> shadow_{};
  int sgr_attr_ = -1;
  int at_x_ = -1, at_y_ = -1;
  int shown_style_ = -1;    // CursorShape of a visible cursor, -1 unknown
  int shown_visible_ = -1;  // 0 hidden, 1 shown, -1 unknown
};

}  // namespace pc::terminal
