// The renderer. Costs per changed cell: a cursor move when it does not follow
// the previous one (at most 8 bytes), an SGR change only for what differs
// from the previous cell's attribute, and the character's UTF-8 (at most 3).
// Autowrap is off while we run, so writing column 80 never scrolls.
#include "platform/terminal/renderer.h"

#include <cstdio>

#include "platform/terminal/cp437.h"

namespace pc::terminal {
namespace {

struct Rgb {
  uint8_t r, g, b;
};
constexpr std::array<Rgb, 16> kVgaPalette = {{{0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                              {170, 0, 0},     {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                              {85, 85, 85},    {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                              {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}}};
// VGA colour order (blue first) to ANSI order (red first).
constexpr std::array<int, 8> kVgaToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(int n, std::string& out) {
  char buf[12];
  const int len = std::snprintf(buf, sizeof buf, "%d", n);
  out.append(buf, static_cast<size_t>(len));
}

}  // namespace

CursorView CursorFromConsole(const ConsoleState& console, uint8_t start_line) {
  CursorView view;
  view.column = console.left + console.cursor_x - 1;
  view.row = console.top + console.cursor_y - 1;
  if (start_line & 0x20) {
    view.shape = CursorShape::kHidden;
  } else {
    view.shape = start_line <= 3 ? CursorShape::kBlock : CursorShape::kUnderline;
  }
  return view;
}

const char* Renderer::EnterSequence() {
  // Alternate screen, autowrap off, cursor hidden until the first frame,
  // kitty keyboard protocol pushed with flags 27: disambiguate (1), event
  // types (2), every key as an escape code (8) and its text (16). With 8 the
  // CapsLock key itself arrives and every key carries the lock state; with 2
  // its release tells the state after a press whichever way the terminal
  // reports the press; 16 gives shifted symbols and other layouts their
  // characters. The pop at every exit restores what the shell had; terminals
  // without the protocol (tmux) ignore both. Then extended keys for Ctrl-Enter.
  return "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[>27u\x1b[>4;1m";
}

const char* Renderer::LeaveSequence() {
  return "\x1b[<u\x1b[>4;0m\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l";
}

void Renderer::SetTerminalSize(int columns, int rows) {
  if (columns != columns_ || rows != rows_) {
    columns_ = columns;
    rows_ = rows;
    full_redraw_ = true;
  }
}

void Renderer::MoveTo(int x, int y, std::string& out) {
  if (x == at_x_ && y == at_y_) return;
  out += "\x1b[";
  AppendNumber(y + 1, out);
  if (x > 0) {
    out += ';';
    AppendNumber(x + 1, out);
  }
  out += 'H';
  at_x_ = x;
  at_y_ = y;
}

void Renderer::AppendColour(bool background, int colour, std::string& out) const {
  if (truecolor_) {
    const Rgb& c = kVgaPalette[static_cast<size_t>(colour)];
    out += background ? "48;2;" : "38;2;";
    AppendNumber(c.r, out);
    out += ';';
    AppendNumber(c.g, out);
    out += ';';
    AppendNumber(c.b, out);
  } else if (background) {
    AppendNumber(40 + kVgaToAnsi[static_cast<size_t>(colour & 7)], out);
  } else {
    AppendNumber((colour < 8 ? 30 : 90) + kVgaToAnsi[static_cast<size_t>(colour & 7)], out);
  }
}

void Renderer::SetAttr(uint8_t attr, std::string& out) {
  if (sgr_attr_ == attr) return;
  const bool known = sgr_attr_ >= 0;
  const int old = known ? sgr_attr_ : 0;
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  const bool blink = attr & 0x80;
  out += "\x1b[";
  bool first = true;
  auto sep = [&] {
    if (!first) out += ';';
    first = false;
  };
  if (!known) {
    sep();
    out += '0';
  }
  if (blink != ((old & 0x80) != 0) || (!known && blink)) {
    sep();
    out += blink ? "5" : "25";
  }
  if (!known || fg != (old & 0x0F)) {
    sep();
    AppendColour(false, fg, out);
  }
  if (!known || bg != ((old >> 4) & 0x07)) {
    sep();
    AppendColour(true, bg, out);
  }
  out += 'm';
  sgr_attr_ = attr;
}

void Renderer::RenderNotice(std::string& out) {
  if (notice_shown_ && !full_redraw_) return;
  out += "\x1b[0m\x1b[2J\x1b[?25l";
  sgr_attr_ = -1;
  at_x_ = at_y_ = -1;
  shown_visible_ = 0;
  char size[40];
  std::snprintf(size, sizeof size, "now %d x %d.", columns_, rows_);
  const char* lines[] = {"The terminal is too small:", "it needs 80 x 25,", size};
  int y = 0;
  for (const char* line : lines) {
    if (y >= rows_) break;
    MoveTo(0, y++, out);
    out += line;
    at_x_ = -1;
  }
  notice_shown_ = true;
  full_redraw_ = false;
}

void Renderer::RenderCursor(const CursorView& cursor, std::string& out) {
  bool visible = cursor.shape != CursorShape::kHidden;
  if (cursor.column < 1 || cursor.column > kScreenColumns || cursor.row < 1 || cursor.row > kScreenRows) {
    visible = false;
  }
  if (!visible) {
    if (shown_visible_ != 0) out += "\x1b[?25l";
    shown_visible_ = 0;
    return;
  }
  MoveTo(cursor.column - 1, cursor.row - 1, out);
  if (shown_style_ != static_cast<int>(cursor.shape)) {
    // DECSCUSR steady block (2) or steady underline (4).
    out += cursor.shape == CursorShape::kBlock ? "\x1b[2 q" : "\x1b[4 q";
    shown_style_ = static_cast<int>(cursor.shape);
  }
  if (shown_visible_ != 1) out += "\x1b[?25h";
  shown_visible_ = 1;
}

void Renderer::Render(const uint8_t* cells, const CursorView& cursor, std::string& out) {
  if (TooSmall()) {
    RenderNotice(out);
    return;
  }
  // After a notice the screen comes back whole.
  const bool full = full_redraw_ || notice_shown_;
  if (full) {
    out += "\x1b[0m\x1b[2J";
    sgr_attr_ = -1;
    at_x_ = at_y_ = -1;
    full_redraw_ = false;
    notice_shown_ = false;
  }
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    const uint8_t ch = cells[2 * i], attr = cells[2 * i + 1];
    if (!full && shadow_[2 * i] == ch && shadow_[2 * i + 1] == attr) continue;
    const int x = i % kScreenColumns, y = i / kScreenColumns;
    MoveTo(x, y, out);
    SetAttr(attr, out);
    AppendCp437AsUtf8(ch, out);
    shadow_[2 * i] = ch;
    shadow_[2 * i + 1] = attr;
    // At the last column the cursor stays put (autowrap off) and the next cell
    // in order is on the next row: either way a move is needed.
    at_x_ = x + 1 < kScreenColumns ? x + 1 : -1;
  }
  RenderCursor(cursor, out);
}

}  // namespace pc::terminal
