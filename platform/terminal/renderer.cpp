// The renderer. Costs per changed cell: a cursor move when it does not follow
// the previous one (at most 8 bytes), an SGR change only for what differs
// from the previous cell's attribute, and the character's UTF-8 (at most 3).
// Autowrap is off while we run, so writing column 80 never scrolls.
#include "platform/terminal/renderer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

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

namespace {

// Two buffers: a publication writes the one not published, then publishes
// it. A handler on the same thread cannot run in the middle of a
// publication's write to the buffer it reads, and publications are made at
// start-up only, before the timer thread runs.
constexpr size_t kLeaveBytes = 160;
char leave_buffers[2][kLeaveBytes];
std::atomic<const char*> leave_sequence{"\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l"};

}  // namespace

void Renderer::PublishLeaveSequence(const std::string& bytes) {
  char* buffer = leave_sequence.load() == leave_buffers[0] ? leave_buffers[1] : leave_buffers[0];
  const size_t len = std::min(bytes.size(), kLeaveBytes - 1);
  std::memcpy(buffer, bytes.data(), len);
  buffer[len] = '\0';
  leave_sequence.store(buffer);
}

const char* Renderer::LeaveSequence() { return leave_sequence.load(); }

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
  if (palette_ == Palette::kTrueColour) {
    const Rgb& c = kVgaPalette[static_cast<size_t>(colour)];
    out += background ? "48;2;" : "38;2;";
    AppendNumber(c.r, out);
    out += ';';
    AppendNumber(c.g, out);
    out += ';';
    AppendNumber(c.b, out);
  } else if (background) {
    AppendNumber(40 + kVgaToAnsi[static_cast<size_t>(colour & 7)], out);
  } else if (palette_ == Palette::kLinuxConsole) {
    // The console shows a bright foreground for bold.
    out += colour < 8 ? "22;" : "1;";
    AppendNumber(30 + kVgaToAnsi[static_cast<size_t>(colour & 7)], out);
  } else {
    AppendNumber((colour < 8 ? 30 : 90) + kVgaToAnsi[static_cast<size_t>(colour & 7)], out);
  }
}

// Without colour, what the colours told is kept in two looks: bright text is
// bold (the status panel's values, titles, warnings), and the backgrounds
// with bit 1 set are reversed: the log window and its entry line, the
// statistics, the message lines and ratio windows, and every menu bar, whose
// inversion flips exactly that bit.
int Renderer::MonoLook(uint8_t attr) {
  int look = 0;
  if (attr & 0x08) look |= 1;
  if (attr & 0x20) look |= 2;
  if (attr & 0x80) look |= 4;
  return look;
}

void Renderer::SetMonoAttr(uint8_t attr, std::string& out) {
  const int look = MonoLook(attr);
  if (sgr_attr_ < 0 || MonoLook(static_cast<uint8_t>(sgr_attr_)) != look) {
    out += "\x1b[0";
    if (look & 1) out += ";1";
    if (look & 4) out += ";5";
    if (look & 2) out += ";7";
    out += 'm';
  }
  sgr_attr_ = attr;
}

void Renderer::SetAttr(uint8_t attr, std::string& out) {
  if (sgr_attr_ == attr) return;
  if (palette_ == Palette::kMonochrome) {
    SetMonoAttr(attr, out);
    return;
  }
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
    if (palette_ == Palette::kLinuxConsole) {
      // The console's own: full block (6) or underline (2).
      out += cursor.shape == CursorShape::kBlock ? "\x1b[?6c" : "\x1b[?2c";
    } else {
      // DECSCUSR steady block (2) or steady underline (4).
      out += cursor.shape == CursorShape::kBlock ? "\x1b[2 q" : "\x1b[4 q";
    }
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
