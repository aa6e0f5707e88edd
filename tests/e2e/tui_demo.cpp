// A small program for the terminal end-to-end tests: it draws framed windows
// in colour, shows each key it receives as its PC code, shows a slow-tick
// counter that only the timer interrupt writes, and ends on a few keys in the
// different ways a program can end.
//
// Keys shown on row 20 as "Key: C<char code>" or "Key: E<scan code>"; the
// last eight on row 21. Ctrl-X returns 0, Ctrl-E exits with 3, Ctrl-R ends
// with a run-time error, Ctrl-K aborts (a fatal signal).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pc.h"

namespace {

// Written only by the timer interrupt (vector 1Ch, the slow tick).
void SlowTick() {
  static unsigned ticks = 0;
  ++ticks;
  char text[16];
  std::snprintf(text, sizeof text, "T%08u", ticks);
  for (int i = 0; text[i] != 0; ++i) pc::PutCell(70 + i, 1, static_cast<uint8_t>(text[i]), 0x1E);
}

void Frame(int left, int top, int right, int bottom, uint8_t attr, const std::string& title) {
  pc::PutCell(left, top, 201, attr);
  pc::PutCell(right, top, 187, attr);
  pc::PutCell(left, bottom, 200, attr);
  pc::PutCell(right, bottom, 188, attr);
  for (int x = left + 1; x < right; ++x) {
    pc::PutCell(x, top, 205, attr);
    pc::PutCell(x, bottom, 205, attr);
  }
  for (int y = top + 1; y < bottom; ++y) {
    pc::PutCell(left, y, 186, attr);
    pc::PutCell(right, y, 186, attr);
  }
  const int at = left + (right - left + 1 - static_cast<int>(title.size())) / 2;
  for (size_t i = 0; i < title.size(); ++i) pc::PutCell(at + static_cast<int>(i), top, title[i], attr);
  pc::Window(left + 1, top + 1, right - 1, bottom - 1);
  pc::SetTextAttr(attr);
  pc::ClrScr();
}

void DrawScreen() {
  pc::Window(1, 1, 80, 25);
  pc::SetTextAttr(0x07);
  pc::ClrScr();
  Frame(2, 2, 40, 8, 0x1F, " Demo ");
  pc::Write("White on blue");
  pc::GotoXY(1, 2);
  pc::SetTextAttr(0x9E);
  pc::Write("Blinking yellow");
  Frame(42, 2, 79, 8, 0x4E, " Colours ");
  for (int c = 0; c < 16; ++c) pc::PutCell(44 + c, 4, 219, static_cast<uint8_t>(c));
  for (int c = 0; c < 8; ++c) pc::PutCell(44 + c, 5, ' ', static_cast<uint8_t>(c << 4));
  // Code page 437 glyphs from the control range, the top half and 127.
  const uint8_t glyphs[] = {1, 2, 3, 16, 30, 127, 134, 176, 178, 196, 219, 225, 227, 248, 253};
  for (size_t i = 0; i < sizeof glyphs; ++i) pc::PutCell(44 + static_cast<int>(i), 6, glyphs[i], 0x4F);
  pc::Window(1, 1, 80, 25);
  pc::SetTextAttr(0x07);
  pc::GotoXY(1, 20);
  pc::Write("Key: none");
}

std::string KeyText(pc::KeyCode key) {
  char text[16];
  if (key >= 256) {
    std::snprintf(text, sizeof text, "E%u", static_cast<unsigned>(key >> 8));
  } else {
    std::snprintf(text, sizeof text, "C%u", static_cast<unsigned>(key));
  }
  return text;
}

int Demo(int, char**) {
  DrawScreen();
  pc::SetVector(0x1C, SlowTick);
  std::string history;
  for (;;) {
    pc::Window(1, 1, 80, 25);
    pc::GotoXY(1, 23);
    pc::SetTextAttr(0x07);
    pc::Write((pc::BdaPeek(pc::kBdaKeyboardFlags) & pc::kCapsLockBit) ? "Caps: on " : "Caps: off");
    pc::GotoXY(30, 20);
    uint8_t ch = pc::ReadChar();
    pc::KeyCode key = ch;
    if (ch == 0) key = pc::Extended(pc::ReadChar());
    const std::string text = KeyText(key);
    history = text + " " + history;
    if (history.size() > 60) history.resize(60);
    pc::GotoXY(1, 20);
    pc::ClrEol();
    pc::Write("Key: " + text);
    pc::GotoXY(1, 21);
    pc::ClrEol();
    pc::Write("Keys: " + history);
    switch (key) {
      case 24: return 0;
      case 5: pc::ExitProgram(3);
      case 18: pc::RunError(101, "DEMO", "DEMO.DAT");
      case 11: std::abort();
      default: break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return pc::RunOnTerminal(Demo, argc, argv); }
