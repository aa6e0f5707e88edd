/*
 * Tests the terminal renderer from its output bytes alone, in two ways. Some tests apply each
 * frame to a small terminal model and compare the resulting cells with the video array; others
 * compare the exact escape sequences. A renderer remembers what it last sent, so most tests draw a
 * first full frame and then expect only the difference, which makes the order of renders within a
 * test matter. Attribute and cursor position also carry over from one expected string to the next.
 * The remaining tests cover the published leave sequence, the console cursor and the code page 437
 * table.
 */
#include "platform/terminal/renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/terminal/cp437.h"

namespace {

using pc::kScreenColumns;
using pc::kScreenRows;
using pc::kVideoBytes;
using pc::terminal::CursorShape;
using pc::terminal::CursorView;
using pc::terminal::Palette;
using pc::terminal::Renderer;

// A small terminal: enough of one to apply the renderer's output and read
// back what a user would see (characters, 24-bit colours, blink, cursor).
struct Screen {
  // Colours are kept as 0xRRGGBB, so one defaulted comparison checks character, both colours and
  // blink together.
  struct Cell {
    char32_t ch = U' ';
    uint32_t fg = 0, bg = 0;
    bool blink = false;
    bool operator==(const Cell&) const = default;
  };
  // Row by row, counted from 0, while the escape sequences and CursorView count from 1.
  std::array<Cell, kScreenColumns * kScreenRows> cells{};
  int x = 0, y = 0;
  uint32_t fg = 0xAAAAAA, bg = 0;
  bool blink = false;
  bool cursor_visible = true;
  int cursor_style = 0;
  // Collected rather than failed on the spot, so a test can run to its end and then show the whole
  // list by expecting an empty string.
  std::string unknown;  // sequences this model does not know

  // Starts with one zero, so the result is never empty and callers may read element 0 unchecked.
  // "5;11" gives {5, 11} and an empty string gives {0}. Other characters are skipped, so the "4 "
  // of a cursor style gives {4}.
  static std::vector<int> Numbers(const std::string& params) {
    std::vector<int> out(1, 0);
    for (char c : params) {
      if (c == ';') {
        out.push_back(0);
      } else if (c >= '0' && c <= '9') {
        out.back() = out.back() * 10 + (c - '0');
      }
    }
    return out;
  }

  // Knows only reset, blink and 24-bit colour, so it suits the default palette; bold or reverse
  // would land in unknown. Empty parameters arrive as a single 0 and reset.
  void Sgr(const std::string& params) {
    const std::vector<int> n = Numbers(params);
    for (size_t i = 0; i < n.size(); ++i) {
      const int v = n[i];
      if (v == 0) {
        fg = 0xAAAAAA, bg = 0, blink = false;
      } else if (v == 5) {
        blink = true;
      } else if (v == 25) {
        blink = false;
      } else if ((v == 38 || v == 48) && i + 4 < n.size() && n[i + 1] == 2) {
        // For 38;2;255;255;85 this makes 0xFFFF55. The skip of four plus the loop's own step
        // passes all five numbers, so a colour component of 0 or 5 is not taken for a reset or
        // blink.
        const uint32_t rgb = static_cast<uint32_t>(n[i + 2] << 16 | n[i + 3] << 8 | n[i + 4]);
        (v == 38 ? fg : bg) = rgb;
        i += 4;
      } else {
        unknown += "SGR" + std::to_string(v) + " ";
      }
    }
  }

  // Position, colours and blink persist between calls, so successive frames can be applied to one
  // screen. Each call must get whole sequences. A failed ASSERT leaves only this function, not the
  // test that called it.
  void Apply(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      const uint8_t b = static_cast<uint8_t>(bytes[i]);
      if (b == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences are expected";
        size_t j = i + 2;
        // Everything below 0x40 belongs to the parameters, including "?" and the space before "q";
        // the first byte from 0x40 up ends the sequence.
        std::string params;
        while (j < bytes.size() && static_cast<uint8_t>(bytes[j]) < 0x40) params += bytes[j++];
        ASSERT_LT(j, bytes.size());
        const char final_byte = bytes[j];
        i = j + 1;
        if (final_byte == 'H') {
          const std::vector<int> n = Numbers(params);
          // A missing or zero number means 1, so "7H" is row 7, column 1, stored here as y 6, x 0.
          y = (n[0] ? n[0] : 1) - 1;
          x = n.size() > 1 && n[1] ? n[1] - 1 : 0;
        } else if (final_byte == 'm') {
          Sgr(params);
        } else if (final_byte == 'J' && params == "2") {
          // Clearing takes the current background and leaves the cursor where it is.
          for (Cell& c : cells) c = Cell{U' ', 0xAAAAAA, bg, false};
        } else if (params == "?25" && (final_byte == 'l' || final_byte == 'h')) {
          cursor_visible = final_byte == 'h';
        } else if (final_byte == 'q') {
          cursor_style = Numbers(params)[0];
        } else {
          unknown += params + final_byte + " ";
        }
        continue;
      }
      // One UTF-8 character.
      char32_t c = b;
      // The lead byte tells how many bytes follow; code page 437 needs no character longer than
      // three. E2 95 94 starts as 2, becomes 0x95, then 0x2554, the double-line corner.
      int extra = b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
      if (extra) c = b & (extra == 2 ? 0x0F : 0x1F);
      for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<uint8_t>(bytes[i + k]) & 0x3F);
      i += 1 + extra;
      ASSERT_GE(c, 0x20u) << "a raw control character reached the terminal";
      ASSERT_LT(x, kScreenColumns);
      ASSERT_LT(y, kScreenRows);
      cells[y * kScreenColumns + x] = Cell{c, fg, bg, blink};
      // After the last column x stays there, so a renderer that relied on wrapping to the next row
      // would overwrite that cell and fail the comparison.
      if (x < kScreenColumns - 1) ++x;  // autowrap is off
    }
  }
};

// In PC attribute order, where bit 0 is blue and bit 2 is red: index 1 is blue and 4 is red, the
// reverse of the ANSI numbering.
constexpr uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// What the user should see for the cell array.
void ExpectShows(const Screen& screen, const std::vector<uint8_t>& video) {
  // The low four bits of an attribute are the foreground, the next three the background and the
  // top bit blink. 0x8E is therefore colour 14 on 0, blinking. The first wrong cell ends the
  // check.
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    const uint8_t ch = video[2 * i], attr = video[2 * i + 1];
    const Screen::Cell want{pc::terminal::Cp437ToUnicode(ch), kPalette[attr & 15], kPalette[(attr >> 4) & 7],
                            (attr & 0x80) != 0};
    ASSERT_EQ(screen.cells[i], want) << "cell " << i % kScreenColumns + 1 << "," << i / kScreenColumns + 1;
  }
}

std::vector<uint8_t> BlankVideo(uint8_t attr = 0x07) {
  std::vector<uint8_t> video(kVideoBytes);
  for (int i = 0; i < kVideoBytes; i += 2) {
    video[i] = ' ';
    video[i + 1] = attr;
  }
  return video;
}

// Column and row count from 1. Column 11, row 5 is cell 4 * 80 + 10 = 330, so byte 660 takes the
// character and 661 the attribute.
void Poke(std::vector<uint8_t>& video, int column, int row, uint8_t ch, uint8_t attr) {
  const int at = ((row - 1) * kScreenColumns + column - 1) * 2;
  video[at] = ch;
  video[at + 1] = attr;
}

// The default for Render, which keeps cursor sequences out of the expected strings.
const CursorView kHidden{1, 1, CursorShape::kHidden};

std::string Render(Renderer& renderer, const std::vector<uint8_t>& video, const CursorView& cursor = kHidden) {
  std::string out;
  renderer.Render(video.data(), cursor, out);
  return out;
}

TEST(Renderer, EveryFrameShowsTheCells) {
  // Random edits over many frames, in both orders of attribute change: what
  // the terminal shows always equals the cell array, cursor included.
  std::mt19937 rng(437);
  // Both live through all frames, so a wrong belief about what the terminal holds shows up in a
  // later frame.
  Renderer renderer;
  Screen screen;
  std::vector<uint8_t> video = BlankVideo();
  for (int frame = 0; frame < 60; ++frame) {
    // Every tenth frame changes much of the screen; the others change at most 39 cells, which
    // exercises moves between scattered edits.
    const int edits = frame % 10 == 0 ? 2000 : static_cast<int>(rng() % 40);
    for (int e = 0; e < edits; ++e) {
      const int cell = static_cast<int>(rng() % (kScreenColumns * kScreenRows));
      video[2 * cell] = static_cast<uint8_t>(rng());
      video[2 * cell + 1] = frame % 3 == 0 ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(0x1E);
    }
    const CursorView cursor{static_cast<int>(rng() % 80) + 1, static_cast<int>(rng() % 25) + 1,
                            static_cast<CursorShape>(rng() % 3)};
    screen.Apply(Render(renderer, video, cursor));
    ExpectShows(screen, video);
    ASSERT_EQ(screen.cursor_visible, cursor.shape != CursorShape::kHidden);
    // The position matters only while the cursor can be seen.
    if (screen.cursor_visible) {
      EXPECT_EQ(screen.x, cursor.column - 1);
      EXPECT_EQ(screen.y, cursor.row - 1);
      EXPECT_EQ(screen.cursor_style, cursor.shape == CursorShape::kBlock ? 2 : 4);
    }
  }
  EXPECT_EQ(screen.unknown, "");
}

TEST(Renderer, OnlyChangedCellsAreSent) {
  Renderer renderer;
  std::vector<uint8_t> video = BlankVideo();
  const std::string full = Render(renderer, video);
  EXPECT_EQ(full.rfind("\x1b[0m\x1b[2J", 0), 0u);
  // 2000 one-byte blanks, up to 8 bytes for a move on each of 25 rows, and 64 to spare.
  EXPECT_LT(full.size(), 2000u + 25 * 8 + 64);  // one attribute: no SGR per cell
  EXPECT_EQ(Render(renderer, video), "");

  Poke(video, 11, 5, 'X', 0x07);
  // No SGR is expected, because 0x07 is still active from the full frame.
  EXPECT_EQ(Render(renderer, video), "\x1b[5;11HX");

  // The next cell needs no move; a new foreground alone sends only that.
  Poke(video, 12, 5, 'Y', 0x0E);
  EXPECT_EQ(Render(renderer, video), "\x1b[38;2;255;255;85mY");
  // Blink is switched on and off as such.
  Poke(video, 1, 7, 'a', 0x8E);
  Poke(video, 2, 7, 'b', 0x0E);
  // 0x8E and 0x0E differ only in the blink bit and 0x0E is still active, so no colour is sent
  // again.
  EXPECT_EQ(Render(renderer, video), "\x1b[7H\x1b[5ma\x1b[25mb");
  // The characters of the top half and the control range go out as Unicode.
  Poke(video, 3, 9, 201, 0x0E);
  Poke(video, 4, 9, 1, 0x0E);
  EXPECT_EQ(Render(renderer, video), "\x1b[9;3H\xe2\x95\x94\xe2\x98\xba");
}

TEST(Renderer, InvalidateRedrawsEverything) {
  Renderer renderer;
  std::vector<uint8_t> video = BlankVideo(0x1F);
  Render(renderer, video);
  renderer.Invalidate();
  Screen screen;
  // This screen never saw the first frame, so only a complete redraw can make it match.
  screen.Apply(Render(renderer, video));
  ExpectShows(screen, video);
  // A size change (still big enough) also redraws all.
  renderer.SetTerminalSize(120, 40);
  EXPECT_GT(Render(renderer, video).size(), 2000u);
}

TEST(Renderer, TooSmallTerminalGetsANoticeUntilResized) {
  Renderer renderer;
  std::vector<uint8_t> video = BlankVideo(0x1F);
  // Marks the top left cell: a Q in the output would mean that cells were drawn despite the small
  // size.
  Poke(video, 1, 1, 'Q', 0x1F);
  renderer.SetTerminalSize(70, 20);
  const std::string notice = Render(renderer, video);
  EXPECT_NE(notice.find("too small"), std::string::npos);
  EXPECT_NE(notice.find("80 x 25"), std::string::npos);
  EXPECT_NE(notice.find("70 x 20"), std::string::npos);
  EXPECT_EQ(notice.find('Q'), std::string::npos);
  EXPECT_EQ(Render(renderer, video), "");  // shown once, not every frame

  // Exactly 80 by 25 is already big enough.
  renderer.SetTerminalSize(80, 25);
  Screen screen;
  screen.Apply(Render(renderer, video));
  ExpectShows(screen, video);
}

TEST(Renderer, PalettesWithoutTrueColour) {
  struct PaletteCase {
    const char* name;
    Palette palette;
    std::string frame;
  };
  // Both cells go into one frame, so the second string also shows how the first look is undone:
  // bold needs 22 on the Linux console, while monochrome starts each look with a 0. Blue
  // background 1 becomes 44 and red foreground 4 becomes 31, since ANSI swaps the red and blue
  // bits.
  const PaletteCase cases[] = {
      {"16 colours", Palette::kAnsi16, "\x1b[1H\x1b[93;44mx\x1b[31;43my"},
      {"the Linux console: bright is bold", Palette::kLinuxConsole, "\x1b[1H\x1b[1;33;44mx\x1b[22;31;43my"},
      {"no colour", Palette::kMonochrome, "\x1b[1H\x1b[0;1mx\x1b[0;7my"},
  };
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Renderer renderer(c.palette);
    std::vector<uint8_t> video = BlankVideo();
    Render(renderer, video);
    Poke(video, 1, 1, 'x', 0x1E);  // yellow on blue
    Poke(video, 2, 1, 'y', 0x64);  // red on brown
    EXPECT_EQ(Render(renderer, video), c.frame);
  }
}

// The SGR parameters a frame uses.
std::set<int> SgrParameters(const std::string& frame) {
  // Splits each complete SGR sequence at its semicolons and passes over other sequences. The inner
  // loop includes the final "m", which closes the last number: "0;1m" yields 0 and 1.
  std::set<int> found;
  for (size_t at = frame.find("\x1b["); at != std::string::npos; at = frame.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < frame.size() && static_cast<uint8_t>(frame[end]) < 0x40) ++end;
    if (end >= frame.size() || frame[end] != 'm') continue;
    int n = 0;
    for (size_t i = at + 2; i <= end; ++i) {
      if (frame[i] == ';' || frame[i] == 'm') {
        found.insert(n);
        n = 0;
      } else {
        n = n * 10 + (frame[i] - '0');
      }
    }
  }
  return found;
}

TEST(Renderer, MonochromeKeepsWhatTheColoursTold) {
  // The logger's areas as it colours them; without colour each shows as the
  // look that keeps it apart from its surroundings.
  struct Area {
    const char* name;
    uint8_t attr;
    const char* sgr;  // the SGR that starts the cell
  };
  // Reverse appears here where the background contains the bit of value 2, as in 0x2F, 0x6F and
  // 0x27, but not for 0x4F, whose bright foreground alone gives bold.
  const Area areas[] = {
      {"a status panel value", 0x4F, "\x1b[0;1m"},
      {"the entry line", 0x2F, "\x1b[0;1;7m"},
      {"a message line", 0x6F, "\x1b[0;1;7m"},
      {"a menu bar (background bit 1 inverted)", 0x07 ^ 0x20, "\x1b[0;7m"},
      {"blinking", 0x87, "\x1b[0;5m"},
  };
  for (const Area& area : areas) {
    SCOPED_TRACE(area.name);
    Renderer renderer(Palette::kMonochrome);
    std::vector<uint8_t> video = BlankVideo(0x07);  // frames, plain text
    Render(renderer, video);
    Poke(video, 10, 3, 'A', area.attr);
    EXPECT_EQ(Render(renderer, video), std::string("\x1b[3;10H") + area.sgr + "A");
  }

  // A whole screen of every attribute uses no colour at all, and a change of
  // colour that keeps the look costs nothing.
  Renderer renderer(Palette::kMonochrome);
  std::vector<uint8_t> video(kVideoBytes);
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    video[2 * i] = 'a' + i % 26;
    // The cast wraps every 256 cells, so 2000 cells hold every attribute at least seven times.
    video[2 * i + 1] = static_cast<uint8_t>(i);
  }
  for (int p : SgrParameters(Render(renderer, video))) {
    EXPECT_TRUE(p == 0 || p == 1 || p == 5 || p == 7) << "SGR " << p;
  }
  video = BlankVideo(0x1F);
  Render(renderer, video);
  Poke(video, 1, 1, 'x', 0x4E);
  // 0x1F and 0x4E both come out as plain bold, so only the move and the character are sent.
  EXPECT_EQ(Render(renderer, video), "\x1b[1Hx");
}

TEST(Renderer, LeaveSequenceIsWhatWasLastPublished) {
  // The sequence belongs to the class, not to a renderer. A different number at the end of each
  // one tells a fresh value from a stale one.
  for (int i = 0; i < 20; ++i) {
    const std::string leave = "\x1b[<u\x1b[0m\x1b[?1049l" + std::to_string(i);
    Renderer::PublishLeaveSequence(leave);
    EXPECT_EQ(std::string(Renderer::LeaveSequence()), leave);
  }
}

TEST(Renderer, CursorShapeFromTheConsole) {
  pc::ConsoleState console;
  console.left = 10;
  console.top = 5;
  console.cursor_x = 3;
  console.cursor_y = 2;
  const CursorView underline = pc::terminal::CursorFromConsole(console, 6);
  // Window corner and cursor both count from 1, so one is taken off: 10 + 3 - 1 = 12, and for the
  // row 5 + 2 - 1 = 6.
  EXPECT_EQ(underline.column, 12);
  EXPECT_EQ(underline.row, 6);
  EXPECT_EQ(underline.shape, CursorShape::kUnderline);
  EXPECT_EQ(pc::terminal::CursorFromConsole(console, 0).shape, CursorShape::kBlock);
  EXPECT_EQ(pc::terminal::CursorFromConsole(console, 0x20).shape, CursorShape::kHidden);

  Renderer renderer;
  std::vector<uint8_t> video = BlankVideo();
  Render(renderer, video);
  // The cursor is moved and shaped before it is shown, so it never appears in the wrong place.
  EXPECT_EQ(Render(renderer, video, underline), "\x1b[6;12H\x1b[4 q\x1b[?25h");
  EXPECT_EQ(Render(renderer, video, underline), "");
  EXPECT_EQ(Render(renderer, video, CursorView{12, 6, CursorShape::kBlock}), "\x1b[2 q");
  EXPECT_EQ(Render(renderer, video, kHidden), "\x1b[?25l");
  // Outside the screen the cursor is hidden rather than parked at an edge.
  EXPECT_EQ(Render(renderer, video, CursorView{81, 1, CursorShape::kBlock}), "");

  // The Linux console has shapes of its own.
  Renderer linux_console(Palette::kLinuxConsole);
  Render(linux_console, video);
  EXPECT_EQ(Render(linux_console, video, underline), "\x1b[6;12H\x1b[?2c\x1b[?25h");
  EXPECT_EQ(Render(linux_console, video, CursorView{12, 6, CursorShape::kBlock}), "\x1b[?6c");
}

TEST(Cp437, AllCharactersAreDistinctAndTypedOnesComeBack) {
  std::set<char32_t> seen;
  for (int ch = 0; ch < 256; ++ch) {
    const char32_t u = pc::terminal::Cp437ToUnicode(static_cast<uint8_t>(ch));
    if (ch != 0) {
      EXPECT_GE(u, 0x20u) << ch;
    }
    seen.insert(u);
    // Codes below 32 and 127 have glyphs but are also control codes, so the way back is not
    // checked for them.
    if (ch >= 32 && ch != 127) {
      EXPECT_EQ(pc::terminal::UnicodeToCp437(u), ch) << ch;
    }
  }
  EXPECT_EQ(seen.size(), 255u);  // 0 and 32 are both a blank
  // The euro sign is not in code page 437, and 0 stands for no such character.
  EXPECT_EQ(pc::terminal::UnicodeToCp437(U'€'), 0);
}

}  // namespace
