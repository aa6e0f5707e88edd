// Console semantics: windows, wrap and scroll inside the window, clearing,
// line insert/delete, attributes, control characters and line input.
#include <gtest/gtest.h>

#include <string>

#include "platform/harness.h"

namespace {

using pc::harness::Harness;

// Fills the whole screen with a row letter per row so that any stray
// scroll or clear shows.
void FillScreen() {
  for (int row = 1; row <= 25; ++row) {
    // Row 1 is all A and row 25 all Y, so a letter found on the wrong row tells how far it was
    // moved.
    for (int column = 1; column <= 80; ++column) pc::PutCell(column, row, static_cast<uint8_t>('A' + row - 1), 7);
  }
}

class ConsoleTest : public ::testing::Test {
 protected:
  // Each test gets its own harness. The pc:: calls write the screen straight from the test's
  // thread, and h reads it back in screen coordinates, whatever window is set.
  Harness h;
};

TEST_F(ConsoleTest, WriteWrapsAndScrollsOnlyInsideTheWindow) {
  FillScreen();
  pc::Window(11, 3, 15, 4);  // 5 x 2
  pc::ClrScr();
  pc::Write("abcdefgh");
  EXPECT_EQ(h.Text(11, 3, 5), "abcde");
  EXPECT_EQ(h.Text(11, 4, 5), "fgh  ");
  // WhereX and WhereY count from the window's corner: after "fgh" the cursor stands at column 4 of
  // row 2, which is screen column 14, row 4.
  EXPECT_EQ(pc::WhereX(), 4);
  EXPECT_EQ(pc::WhereY(), 2);
  // The bottom-right cell scrolls the window at once.
  pc::Write("ij");
  EXPECT_EQ(h.Text(11, 3, 5), "fghij");
  EXPECT_EQ(h.Text(11, 4, 5), "     ");
  EXPECT_EQ(pc::WhereX(), 1);
  EXPECT_EQ(pc::WhereY(), 2);
  // Around the window nothing moved.
  EXPECT_EQ(h.Text(10, 3, 1), "C");
  // Columns 10 and 16 flank the window's 11 to 15, so these cells must still hold their own rows'
  // letters, C for row 3 and D for row 4.
  EXPECT_EQ(h.Text(16, 4, 1), "D");
  EXPECT_EQ(h.RowText(2), std::string(80, 'B'));
  EXPECT_EQ(h.RowText(5), std::string(80, 'E'));
}

TEST_F(ConsoleTest, ControlCharacters) {
  pc::Window(1, 1, 10, 3);
  pc::Write("abc\rX");
  EXPECT_EQ(h.Text(1, 1, 3), "Xbc");
  pc::Write("\nY");  // line feed keeps the column
  EXPECT_EQ(h.Text(1, 2, 3), " Y ");
  // After Y the cursor is at column 3. Two backspaces bring it to column 1 without erasing, so Z
  // replaces the blank there and Y stays.
  pc::Write("\b\bZ");
  EXPECT_EQ(h.Text(1, 2, 3), "ZY ");
  pc::GotoXY(1, 3);
  pc::Write("\b");  // nothing left of column 1
  EXPECT_EQ(pc::WhereX(), 1);
  pc::WriteLn("last");
  EXPECT_EQ(h.Text(1, 2, 4), "last");  // the line end scrolled the window
  EXPECT_EQ(pc::WhereY(), 3);
  // The events pile up over the whole test, so the bell's two are found by counting from here.
  const size_t events = h.SpeakerEvents().size();
  pc::Write("\a");
  ASSERT_EQ(h.SpeakerEvents().size(), events + 2);  // a tone, then off
  EXPECT_NE(h.SpeakerEvents()[events].frequency_hz, 0);
  EXPECT_EQ(h.SpeakerEvents()[events + 1].frequency_hz, 0);
  EXPECT_EQ(pc::WhereX(), 1);
}

TEST_F(ConsoleTest, WindowAndGotoRefuseWhatDoesNotFit) {
  pc::Window(5, 5, 20, 10);
  pc::GotoXY(4, 3);
  struct Case {
    int left, top, right, bottom;
  };
  // Each case breaks one limit: left below 1, right past 80, bottom past 25, left beyond right,
  // top beyond bottom. A refused call must leave both the old window and the cursor as they were.
  for (const Case& c : {Case{0, 1, 10, 10}, Case{1, 1, 81, 10}, Case{1, 1, 10, 26}, Case{10, 1, 9, 10},
                        Case{1, 10, 10, 9}}) {
    pc::Window(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(pc::WindowLeft(), 5);
    EXPECT_EQ(pc::WindowBottom(), 10);
    EXPECT_EQ(pc::WhereX(), 4);
  }
  // The window is 16 columns by 6 rows, so 17 and 7 are the first values past its edges, and 0
  // lies just before them.
  for (auto [x, y] : {std::pair{0, 1}, {17, 1}, {1, 0}, {1, 7}}) {
    pc::GotoXY(x, y);
    EXPECT_EQ(pc::WhereX(), 4);
    EXPECT_EQ(pc::WhereY(), 3);
  }
  pc::GotoXY(16, 6);
  // Window column 16 is screen column 5 + 16 - 1 = 20, and row 6 is 5 + 6 - 1 = 10, the last cell
  // that is accepted.
  EXPECT_EQ(h.CursorColumn(), 20);
  EXPECT_EQ(h.CursorRow(), 10);
  pc::Window(1, 1, 80, 25);  // a valid window homes the cursor
  EXPECT_EQ(pc::WhereX(), 1);
  EXPECT_EQ(pc::WhereY(), 1);
}

TEST_F(ConsoleTest, ClearingUsesTheTextAttributeInsideTheWindow) {
  FillScreen();
  pc::Window(3, 2, 6, 3);
  pc::TextBackground(1);
  pc::TextColor(14);
  pc::ClrScr();
  EXPECT_EQ(h.Text(2, 2, 6), "B    B");
  // Background 1 goes in the high half and colour 14 in the low half, giving 0x1E. Column 7 lies
  // outside the window and keeps the 0x07 of the fill.
  EXPECT_EQ(h.Attr(3, 2), 0x1E);
  EXPECT_EQ(h.Attr(6, 3), 0x1E);
  EXPECT_EQ(h.Attr(7, 3), 0x07);
  // The window is four columns wide, so "wxyz" fills its first row and "12" goes to the second.
  // Clearing from column 2 then wipes only "xyz", stopping at the window's edge before the B in
  // column 7.
  pc::Write("wxyz12");
  pc::GotoXY(2, 1);
  pc::SetTextAttr(0x20);
  pc::ClrEol();
  EXPECT_EQ(h.Text(3, 2, 5), "w   B");
  EXPECT_EQ(h.Attr(4, 2), 0x20);
  EXPECT_EQ(h.Attr(3, 2), 0x1E);
}

TEST_F(ConsoleTest, InsertAndDeleteLinesShiftTheWindowRows) {
  FillScreen();
  pc::Window(1, 2, 80, 5);  // rows B C D E
  // Window row 2 is screen row 3, so the blank line goes in above C.
  pc::GotoXY(5, 2);
  pc::InsLine();
  EXPECT_EQ(h.RowText(2)[0], 'B');
  EXPECT_EQ(h.RowText(3), "");
  EXPECT_EQ(h.RowText(4)[0], 'C');
  EXPECT_EQ(h.RowText(5)[0], 'D');  // E fell off the window's bottom
  EXPECT_EQ(h.RowText(6)[0], 'F');
  EXPECT_EQ(pc::WhereX(), 5);  // the cursor stays
  pc::GotoXY(1, 1);
  pc::DelLine();
  // The B row is deleted, so the blank line from the insert moves up into its place, C and D
  // follow, and a new blank row enters at the window's bottom.
  EXPECT_EQ(h.RowText(2), "");
  EXPECT_EQ(h.RowText(3)[0], 'C');
  EXPECT_EQ(h.RowText(4)[0], 'D');
  EXPECT_EQ(h.RowText(5), "");
  EXPECT_EQ(h.RowText(6)[0], 'F');
}

TEST_F(ConsoleTest, AttributeBits) {
  struct Case {
    int foreground, background;
    uint8_t attr;
  };
  // Adding either 16 or 128 to the colour sets the blink bit: 15 + 16 on 1 gives 0x80 + 0x10 +
  // 0x0F = 0x9F. Only the low three bits of the background count, so 9 acts as 1 and gives 0x10.
  for (const Case& c : {Case{15, 0, 0x0F}, Case{4, 7, 0x74}, Case{15 + 16, 1, 0x9F}, Case{3 + 128, 2, 0xA3},
                        Case{0, 9, 0x10}}) {
    pc::NormVideo();
    pc::TextBackground(c.background);
    pc::TextColor(c.foreground);
    EXPECT_EQ(pc::TextAttr(), c.attr) << c.foreground << "/" << c.background;
  }
  pc::SetTextAttr(0x9F);
  pc::TextColor(2);  // colour leaves the background alone, clears blink
  EXPECT_EQ(pc::TextAttr(), 0x12);
  pc::TextBackground(4);
  EXPECT_EQ(pc::TextAttr(), 0x42);
  pc::NormVideo();
  EXPECT_EQ(pc::TextAttr(), 7);
}

TEST_F(ConsoleTest, ConsoleStateRoundTrips) {
  pc::Window(10, 5, 30, 15);
  pc::GotoXY(3, 4);
  pc::SetTextAttr(0x2F);
  const pc::ConsoleState saved = pc::GetConsoleState();
  // Window, cursor and attribute are all moved away from the saved values, so a restore that
  // skipped one of them would show.
  pc::Window(1, 1, 80, 25);
  pc::NormVideo();
  pc::SetConsoleState(saved);
  EXPECT_EQ(pc::WindowLeft(), 10);
  EXPECT_EQ(pc::WindowTop(), 5);
  EXPECT_EQ(pc::WindowRight(), 30);
  EXPECT_EQ(pc::WindowBottom(), 15);
  EXPECT_EQ(pc::WhereX(), 3);
  EXPECT_EQ(pc::WhereY(), 4);
  EXPECT_EQ(pc::TextAttr(), 0x2F);
  pc::SetCursorShape(0, 7);
  EXPECT_TRUE(h.CursorVisible());
  pc::SetCursorShape(0x20, 7);
  EXPECT_FALSE(h.CursorVisible());
}

TEST_F(ConsoleTest, ReadCharGivesZeroThenTheScanCode) {
  // Three keys take five reads, since Up and Alt-F2 each arrive as a zero followed by a scan code,
  // 72 and 105.
  h.Keys({key::kUp, 'a', key::AltF(2)});
  EXPECT_TRUE(pc::KeyPressed());
  EXPECT_EQ(pc::ReadChar(), 0);
  EXPECT_TRUE(pc::KeyPressed());  // the scan code still waits
  EXPECT_EQ(pc::ReadChar(), 72);
  EXPECT_EQ(pc::ReadChar(), 'a');
  EXPECT_EQ(pc::ReadChar(), 0);
  EXPECT_EQ(pc::ReadChar(), 105);
  EXPECT_FALSE(pc::KeyPressed());
}

TEST_F(ConsoleTest, ReadLineEditsEchoesAndCuts) {
  struct Case {
    std::vector<pc::KeyCode> keys;
    int max_length;
    // text is what ReadLine returns, echo what must be left on the screen from column 5 on.
    std::string text;
    std::string echo;
  };
  const std::vector<Case> cases = {
      {{'o', 'k', 13}, 8, "ok", "ok"},
      {{'a', 'b', 'c', 'd', 'e', 13}, 3, "abc", "abc"},              // cut at the maximum
      {{'a', 'b', 8, 'c', 13}, 8, "ac", "ac"},                       // backspace deletes
      {{8, 'x', 13}, 8, "x", "x"},                                   // nothing to delete
      {{'a', 'b', 27, 'z', 13}, 8, "z", "z"},                        // Esc empties the line
      {{'a', key::kLeft, key::kDel, 'b', 13}, 8, "ab", "ab"},        // extended keys ignored
      {{13}, 8, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pc::Window(1, 1, 80, 25);
    pc::ClrScr();
    pc::GotoXY(5, 3);
    // The keys are queued before the call because ReadLine runs on this same thread and nothing
    // could press them while it waits. Each list therefore ends with Enter (13).
    h.Keys(c.keys);
    EXPECT_EQ(pc::ReadLine(c.max_length), c.text);
    // RowText drops trailing blanks, so an empty line reads as "" without the four leading spaces.
    // Characters removed by backspace or Esc must be gone from the screen too.
    EXPECT_EQ(h.RowText(3), c.echo.empty() ? "" : std::string(4, ' ') + c.echo);
    EXPECT_EQ(pc::WhereX(), 1);  // Enter ends the line
    EXPECT_EQ(pc::WhereY(), 4);
  }
}

TEST_F(ConsoleTest, ReadLineRunsInAProgramWithScriptedKeys) {
  std::string line;
  h.Start(
      [&line](int, char**) {
        pc::Write("Name: ");
        line = pc::ReadLine(8);
        // The length becomes the exit code, so the 5 checked at the end shows that the program
        // itself got the whole line.
        return static_cast<int>(line.size());
      },
      {"t"});
  h.Type("OK1QK");
  EXPECT_EQ(h.RowText(1), "Name: OK1QK");
  // Without Enter the program is still waiting inside ReadLine, though the echo already shows. The
  // captured line is looked at only after the program has ended.
  EXPECT_TRUE(h.Running());
  h.Key(key::kEnter);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(line, "OK1QK");
  EXPECT_EQ(h.ExitCode(), 5);
}

}  // namespace
