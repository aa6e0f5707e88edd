// A small program for the terminal end-to-end tests: it draws framed windows
// in colour, shows each key it receives as its PC code, shows a slow-tick
// counter that only the timer interrupt writes, and ends on a few keys in the
// different ways a program can end.
//
// Keys shown on row 20 as "Key: C<char code>" or "Key: E<scan code>"; the
// last eight on row 21. Ctrl-X returns 0, Ctrl-E exits with 3, Ctrl-R ends
// with a run-time error, Ctrl-K aborts (a fatal signal). Ctrl-T sets the
// timer to the keyer's fast rate (reload 5957, 200.3 Hz), for CPU figures.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pc.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

// Written only by the timer interrupt (vector 1Ch, the slow tick).
void SlowTick() {
  static unsigned ticks = 0;
  ++ticks;
  char text[16];
  std::snprintf(text, sizeof text, "T%08u", ticks);
  for (int i = 0; text[i] != 0; ++i) pc::PutCell(70 + i, 1, static_cast<uint8_t>(text[i]), 0x1E);
}

// Absolute text on the screen, whatever window is current.
void Put(int column, int row, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    pc::PutCell(column + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attr);
  }
}

void DrawScreen() {
  pc::Window(1, 1, 80, 25);
  pc::SetTextAttr(0x07);
  pc::ClrScr();
  OpenWindow(2, 2, 40, 8, "Demo", 0x1E, 0x1F);
  pc::SetTextAttr(0x1F);
  pc::ClrScr();
  pc::Write("White on blue");
  pc::GotoXY(1, 2);
  pc::SetTextAttr(0x9E);
  pc::Write("Blinking yellow");
  OpenWindow(42, 2, 79, 8, "Colours", 0x4F, 0x4E);
  pc::SetTextAttr(0x4E);
  pc::ClrScr();
  for (int c = 0; c < 16; ++c) pc::PutCell(44 + c, 4, 219, static_cast<uint8_t>(c));
  for (int c = 0; c < 8; ++c) pc::PutCell(44 + c, 5, ' ', static_cast<uint8_t>(c << 4));
  // Code page 437 glyphs from the control range, the top half and 127.
  const uint8_t glyphs[] = {1, 2, 3, 16, 30, 127, 134, 176, 178, 196, 219, 225, 227, 248, 253};
  for (size_t i = 0; i < sizeof glyphs; ++i) pc::PutCell(44 + static_cast<int>(i), 6, glyphs[i], 0x4F);
  Put(1, 20, "Key: none", 0x07);
  pc::GotoXY(2, 5);
  CursorBlock();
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
    Put(1, 23, (pc::BdaPeek(pc::kBdaKeyboardFlags) & pc::kCapsLockBit) ? "Caps: on " : "Caps: off", 0x07);
    const pc::KeyCode key = ReadKey();
    const std::string text = KeyText(key);
    history = text + " " + history;
    if (history.size() > 60) history.resize(60);
    Put(1, 20, PadRight("Key: " + text, 79), 0x07);
    Put(1, 21, PadRight("Keys: " + history, 79), 0x07);
    switch (key) {
      case 24: return 0;
      case 5: pc::ExitProgram(3);
      case 18: pc::RunError(101, "DEMO", "DEMO.DAT");
      case 11: std::abort();
      case 20:
        pc::PortOut(0x40, 5957 & 0xFF);
        pc::PortOut(0x40, 5957 >> 8);
        Put(1, 24, "Timer: fast", 0x07);
        break;
      default: break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return pc::RunOnTerminal(Demo, argc, argv); }
