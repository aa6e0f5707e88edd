// From the 80x25 cell array to terminal output.
//
// The renderer keeps a shadow of what the terminal shows and emits only the
// cells that differ from it, plus the cursor: a whole frame as one string for
// one write. Colours are the VGA palette as 24-bit SGR, the 16 ANSI colours
// where the terminal does not do 24-bit, the Linux console's own palette, or
// none (bold and reverse instead); attribute bit 7 is SGR blink. A terminal
// smaller than 80x25 gets a plain notice instead of the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/pc.h"

namespace pc::terminal {

enum class CursorShape : uint8_t { kHidden, kUnderline, kBlock };

enum class Palette : uint8_t {
  kTrueColour,    // the VGA colours exactly
  kAnsi16,        // the terminal's 16 colours, bright foregrounds as 90-97
  kLinuxConsole,  // its 16 colours, bright as bold; its own cursor shapes
  kMonochrome,    // no colour: bright text bold; backgrounds 2, 3, 6, 7 reversed
};

struct CursorView {
  int column = 1, row = 1;  // absolute, 1-based
  CursorShape shape = CursorShape::kUnderline;
};

// The cursor the console has: position from the window and cursor, shape from
// the BIOS scan lines (start bit 5 hides it, a start line 0..3 is a block).
CursorView CursorFromConsole(const ConsoleState& console, uint8_t start_line);

class Renderer {
 public:
  explicit Renderer(Palette palette = Palette::kTrueColour) : palette_(palette) {}

  // Terminal size in cells; a change redraws everything at the next render.
  void SetTerminalSize(int columns, int rows);
  // The terminal may show anything (resize, start): the next render redraws all.
  void Invalidate() { full_redraw_ = true; }
  bool TooSmall() const { return columns_ < kScreenColumns || rows_ < kScreenRows; }

  // Appends what brings the terminal to cells (kVideoBytes: char, attr, ...)
  // and cursor; nothing when it already shows them.
  void Render(const uint8_t* cells, const CursorView& cursor, std::string& out);

  // What restores the terminal, written on every exit, a fatal-signal
  // handler's included: the front end publishes it before it sends anything
  // the sequence undoes, and a handler reads it at any moment.
  static void PublishLeaveSequence(const std::string& bytes);
  static const char* LeaveSequence();

 private:
  void MoveTo(int x, int y, std::string& out);  // 0-based
  void SetAttr(uint8_t attr, std::string& out);
  static int MonoLook(uint8_t attr);
  void SetMonoAttr(uint8_t attr, std::string& out);
  void AppendColour(bool background, int colour, std::string& out) const;
  void RenderNotice(std::string& out);
  void RenderCursor(const CursorView& cursor, std::string& out);

  Palette palette_;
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
