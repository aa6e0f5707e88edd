// Pop-up windows, frames, fast writes and the small message boxes, driven
// through the harness and read back from the screen.
#include "tui/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/harness.h"
#include "platform/pc.h"

namespace {

using pc::harness::Harness;

// A screen with something on it, so that restoring can be seen.
void PaintBackground() {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      pc::PutCell(column, row, static_cast<uint8_t>('a' + (column + row) % 26), static_cast<uint8_t>(row));
}

bool ScreenIsBackground(const Harness& h, int left, int top, int right, int bottom) {
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column)
      if (h.Char(column, row) != 'a' + (column + row) % 26 || h.Attr(column, row) != row) return false;
  return true;
}

TEST(Windows, NestedWindowsSwapFrameStylesAndRestoreEverything) {
  Harness h;
  pc::ConsoleState before, inside_first, after_second, after_first;
  int count_open = 0, count_closed = 0;
  h.Start(
      [&](int, char**) {
        ResetWindows();
        PaintBackground();
        pc::Window(3, 4, 70, 20);
        pc::GotoXY(5, 6);
        pc::SetTextAttr(0x1E);
        before = pc::GetConsoleState();
        OpenWindow(10, 5, 30, 10, " ONE ", 0x4F, 0x4E);
        inside_first = pc::GetConsoleState();
        pc::ClrScr();
        OpenWindow(20, 8, 40, 12, " TWO ", 0x2F, 0x2E);
        count_open = OpenWindowCount();
        pc::ReadChar();
        CloseWindow();
        after_second = pc::GetConsoleState();
        pc::ReadChar();
        CloseWindow();
        after_first = pc::GetConsoleState();
        count_closed = OpenWindowCount();
        return 0;
      },
      {"t"});

  // The first window's inside is the current window, homed.
  EXPECT_EQ(inside_first.left, 11);
  EXPECT_EQ(inside_first.top, 6);
  EXPECT_EQ(inside_first.right, 29);
  EXPECT_EQ(inside_first.bottom, 9);
  EXPECT_EQ(count_open, 2);

  // Two open: the top one double-lined, the one below single-lined with its
  // title in the frame attribute.
  EXPECT_EQ(h.Char(20, 8), 201);
  EXPECT_EQ(h.Char(40, 12), 188);
  EXPECT_EQ(h.Char(20, 10), 186);
  EXPECT_EQ(h.Attr(20, 8), 0x2E);
  EXPECT_EQ(h.Text(28, 8, 5), " TWO ");  // (21 - 5) div 2 + 1 = column 9 of the frame
  EXPECT_EQ(h.Attr(28, 8), 0x2F);
  EXPECT_EQ(h.Char(10, 5), 218);
  EXPECT_EQ(h.Char(30, 5), 191);
  EXPECT_EQ(h.Char(10, 10), 192);
  EXPECT_EQ(h.Char(10, 7), 179);
  EXPECT_EQ(h.Char(11, 5), 196);
  EXPECT_EQ(h.Text(18, 5, 5), " ONE ");
  EXPECT_EQ(h.Attr(18, 5), 0x4E);

  // Closing the second: the cells under it come back and the first window
  // is active again, with its own title colour.
  h.Key(key::kEnter);
  EXPECT_EQ(h.Char(10, 5), 201);
  EXPECT_EQ(h.Char(30, 10), 188);
  EXPECT_EQ(h.Char(11, 5), 205);
  EXPECT_EQ(h.Attr(18, 5), 0x4F);
  EXPECT_EQ(h.Attr(10, 5), 0x4E);
  EXPECT_TRUE(ScreenIsBackground(h, 31, 8, 40, 12));
  EXPECT_EQ(h.Char(25, 9), ' ');  // the first window's cleared inside
  EXPECT_EQ(after_second.left, 11);
  EXPECT_EQ(after_second.bottom, 9);

  h.Key(key::kEnter);
  EXPECT_FALSE(h.Running());
  EXPECT_TRUE(ScreenIsBackground(h, 1, 1, 80, 25));
  EXPECT_EQ(after_first.left, before.left);
  EXPECT_EQ(after_first.top, before.top);
  EXPECT_EQ(after_first.right, before.right);
  EXPECT_EQ(after_first.bottom, before.bottom);
  EXPECT_EQ(after_first.cursor_x, 5);
  EXPECT_EQ(after_first.cursor_y, 6);
  EXPECT_EQ(after_first.text_attr, 0x1E);
  EXPECT_EQ(count_closed, 0);
}

TEST(Windows, CloseRestoresTheFrameRectangleEvenAfterTheCallerWidenedTheWindow) {
  Harness h;
  h.Start(
      [](int, char**) {
        ResetWindows();
        PaintBackground();
        OpenWindow(5, 5, 25, 9, "", 7, 7);
        pc::ClrScr();
        pc::Window(1, 1, 80, 25);  // as a caller prompting below a file list does
        CloseWindow();
        CloseWindow();  // nothing left to close: harmless
        return 0;
      },
      {"t"});
  EXPECT_TRUE(ScreenIsBackground(h, 1, 1, 80, 25));
}

TEST(Windows, TitlesAreCutToTheFrameAndTo63Characters) {
  Harness h;
  std::string long_title(70, 'T');
  h.Start(
      [&](int, char**) {
        ResetWindows();
        OpenWindow(1, 1, 10, 4, "ABCDEFGHIJKL", 7, 7);
        OpenWindow(1, 10, 80, 12, long_title, 7, 7);
        return 0;
      },
      {"t"});
  // Inactive now, but the cut title stands: width 10 leaves 8 characters.
  EXPECT_EQ(h.Text(1, 1, 10), std::string("\xDA") + "ABCDEFGH" + "\xBF");
  // 63 of 70, centred in 80: starts at column (80 - 63) div 2 + 1 = 9.
  EXPECT_EQ(h.Text(9, 10, 63), std::string(63, 'T'));
  EXPECT_EQ(h.Char(8, 10), 205);
  EXPECT_EQ(h.Char(72, 10), 205);
}

TEST(Windows, FastWritesClipToTheCurrentWindow) {
  Harness h;
  h.Start(
      [](int, char**) {
        ResetWindows();
        pc::Window(10, 5, 20, 8);  // 11 columns, 4 rows
        WriteAt(12, 1, "OUT", 0x1F);      // one right of the right edge
        WriteAt(0, 2, "OUT", 0x1F);
        WriteAt(1, 5, "OUT", 0x1F);       // below the window
        WriteAt(9, 2, "ABCDEF", 0x1F);    // cut at the edge
        WriteAt(1, 3, "XY", 0x2E);
        FillAt(10, 4, 5, '#', 0x30);
        SetSnowCheck(true);               // slower, same cells
        WriteAt(1, 1, "S", 0x07);
        SetSnowCheck(false);
        return 0;
      },
      {"t"});
  EXPECT_EQ(h.RowText(5), std::string(9, ' ') + "S");
  EXPECT_EQ(h.Row(6).substr(17, 4), "ABC ");
  EXPECT_EQ(h.Attr(18, 6), 0x1F);
  EXPECT_EQ(h.Row(7).substr(8, 4), " XY ");
  EXPECT_EQ(h.Attr(11, 7), 0x2E);
  EXPECT_EQ(h.Row(8).substr(18, 3), "## ");
  EXPECT_EQ(h.Attr(20, 8), 0x30);
  EXPECT_EQ(h.RowText(9), "");
  EXPECT_EQ(h.ScreenText().find("OUT"), std::string::npos);
}

TEST(Windows, InvertRunFlipsAttributesUnderTheCursorAndFillBarDrawsTheBackground) {
  Harness h;
  h.Start(
      [](int, char**) {
        ResetWindows();
        pc::Window(11, 3, 40, 10);
        WriteAt(1, 2, "MENU", 0x17);
        InvertRun(2, 2, 2, 0x7F);
        pc::SetTextAttr(0x4F);
        FillBar(1, 4, 3);
        return 0;
      },
      {"t"});
  EXPECT_EQ(h.Text(11, 4, 4), "MENU");
  EXPECT_EQ(h.Attr(11, 4), 0x17);
  EXPECT_EQ(h.Attr(12, 4), 0x17 ^ 0x7F);
  EXPECT_EQ(h.Attr(13, 4), 0x17 ^ 0x7F);
  EXPECT_EQ(h.Attr(14, 4), 0x17);
  EXPECT_EQ(h.Text(11, 6, 4), "\xDB\xDB\xDB ");
  EXPECT_EQ(h.Attr(11, 6), 0x04);
}

TEST(Windows, DrawBoxAndWriteFieldAtUseTheConsole) {
  Harness h;
  uint8_t attr_after = 0;
  h.Start(
      [&](int, char**) {
        ResetWindows();
        pc::SetTextAttr(0x47);  // white on red, as under the status panel
        DrawBox(2, 2, 6, 4, 11);
        attr_after = pc::TextAttr();
        pc::SetTextAttr(0x07);
        pc::GotoXY(10, 6);
        pc::Write("LONGTEXT");
        WriteFieldAt(10, 6, 4, "AB");
        return 0;
      },
      {"t"});
  EXPECT_EQ(h.Text(2, 2, 5), "\xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(h.Text(2, 3, 5), "\xBA   \xBA");
  EXPECT_EQ(h.Text(2, 4, 5), "\xC8\xCD\xCD\xCD\xBC");
  // The colour is the box's, the background the one it is drawn on; the
  // corners are written like the edges.
  for (auto [column, row] : {std::pair{4, 2}, std::pair{2, 2}, std::pair{6, 4}, std::pair{2, 3}})
    EXPECT_EQ(h.Attr(column, row), 0x4B) << column << "," << row;
  EXPECT_EQ(attr_after, 0x47);
  EXPECT_EQ(h.RowText(6), std::string(9, ' ') + "AB   EXT");
}

TEST(Windows, ABoxInTheWholeScreenDoesNotScrollIt) {
  Harness h;
  h.Start(
      [](int, char**) {
        ResetWindows();
        DrawBox(1, 1, 80, 25, 0x07);
        return 0;
      },
      {"t"});
  EXPECT_EQ(h.Row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(h.Row(25), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(h.Char(1, 24), 186);
  EXPECT_EQ(h.Char(80, 2), 186);
}

TEST(Windows, StatusLineShowsUpperCaseTextAndReturnsToTheLogWindow) {
  Harness h;
  pc::ConsoleState after;
  h.Start(
      [&](int, char**) {
        ResetWindows();
        StatusLine(25, "saved to test.144");
        after = pc::GetConsoleState();
        return 0;
      },
      {"t"});
  EXPECT_EQ(h.Text(14, 25, 19), " SAVED TO TEST.144 ");
  EXPECT_EQ(h.Attr(14, 25), 0x5F);
  EXPECT_EQ(h.Attr(32, 25), 0x5F);
  EXPECT_EQ(h.Attr(33, 25), 0x07);
  EXPECT_EQ(after.left, 2);
  EXPECT_EQ(after.top, 10);
  EXPECT_EQ(after.right, 60);
  EXPECT_EQ(after.bottom, 17);
  EXPECT_EQ((after.text_attr >> 4) & 7, 2);
}

TEST(Windows, MessageWindowStaysOpenAndKeepsTheTextAttribute) {
  Harness h;
  uint8_t attr_after = 0;
  int count = 0;
  h.Start(
      [&](int, char**) {
        ResetWindows();
        pc::SetTextAttr(0x07);
        MessageWindow(40, 10, "WAIT", 0x1E);  // h = 2 + 2
        attr_after = pc::TextAttr();
        count = OpenWindowCount();
        return 0;
      },
      {"t"});
  EXPECT_EQ(count, 1);
  EXPECT_EQ(attr_after, 0x07);
  EXPECT_EQ(h.Text(36, 10, 9), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(h.Attr(36, 10), 78);
  EXPECT_EQ(h.Text(37, 11, 7), "  WAIT ");
  EXPECT_EQ(h.Attr(37, 11), 0x1E);
  EXPECT_EQ(h.Attr(39, 11), 0x1E);
  EXPECT_EQ(h.Char(36, 12), 200);
}

TEST(Windows, PromptWindowReturnsTheKeyAndCloses) {
  struct Case {
    pc::KeyCode key;
    char expected;
  };
  for (const Case& c : {Case{'y', 'y'}, Case{'N', 'N'}, Case{key::kF12, 0}, Case{key::kEsc, 27}}) {
    Harness h;
    char answer = 'x';
    int count = 1;
    h.Start(
        [&](int, char**) {
          ResetWindows();
          answer = PromptWindow("QUIT (Y/N) ?", "CONFIRM");
          count = OpenWindowCount();
          pc::ReadChar();  // the key after the prompt reaches the program
          return 0;
        },
        {"t"});
    // h = 6 + 3: columns 23..41 of rows 21..23, text from the first column inside.
    EXPECT_EQ(h.Char(23, 21), 201);
    EXPECT_EQ(h.Char(41, 23), 188);
    EXPECT_EQ(h.Text(28, 21, 9), " CONFIRM ");
    EXPECT_EQ(h.Attr(28, 21), 79);
    EXPECT_EQ(h.Text(24, 22, 13), "QUIT (Y/N) ? ");
    EXPECT_EQ(h.Attr(24, 22), 0x4F);
    EXPECT_EQ(h.CursorColumn(), 35);
    EXPECT_EQ(h.CursorRow(), 22);
    h.Key(c.key);
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(h.RowText(22), "");
    EXPECT_TRUE(h.Running());  // an extended key was read whole
    h.Key('z');
    EXPECT_FALSE(h.Running());
  }
}

}  // namespace
