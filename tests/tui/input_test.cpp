// Keys, the field and bar editors and the menus, driven by scripted keys.
#include "tui/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/harness.h"
#include "platform/pc.h"
#include "tui/windows.h"

namespace {

using pc::harness::Harness;

TEST(Keys, ReadKeyFoldsExtendedKeysAndFlushKeysEmptiesTheQueue) {
  Harness h;
  std::vector<uint16_t> read;
  h.Start(
      [&](int, char**) {
        read.push_back(ReadKey());
        read.push_back(ReadKey());
        FlushKeys();
        read.push_back(ReadKey());
        return 0;
      },
      {"t"});
  h.Key('a');
  // The second ReadKey takes kUp and FlushKeys drops 'b', kF12 and 'c', so the third ReadKey finds
  // nothing and the program is still running until 'z' arrives.
  h.Keys({key::kUp, 'b', key::kF12, 'c'});
  EXPECT_TRUE(h.Running());
  h.Key('z');
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(read, (std::vector<uint16_t>{'a', key::kUp, 'z'}));
}

TEST(Keys, BeepSoundsForItsDurationThenStops) {
  Harness h;
  h.Start(
      [](int, char**) {
        Beep(880, 100);
        return 0;
      },
      {"t"});
  const auto& events = h.SpeakerEvents();
  // An ASSERT, because the next lines index both entries: one event for the tone and one with
  // frequency 0 for the silence after it.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].frequency_hz, 880);
  EXPECT_EQ(events[1].frequency_hz, 0);
  // Virtual time runs in timer cycles; the millisecond figure is truncated.
  EXPECT_NEAR(static_cast<double>(h.VirtualMs()), 100.0, 1.0);
}

TEST(Keys, CursorShapes) {
  struct Case {
    void (*shape)();
    uint8_t start, end;
  };
  const Case cases[] = {{CursorNormal, 6, 7}, {CursorHalf, 3, 6}, {CursorThin, 30, 31},
                        {CursorBlock, 0, 31}, {CursorHidden, 32, 32}};
  Harness h;
  std::vector<std::pair<int, int>> seen;
  h.Start(
      [&](int, char**) {
        for (const Case& c : cases) {
          // All shapes are set in one run without a reset between them, so each has to set both
          // lines itself. The pair is read at once, before the next shape replaces it.
          c.shape();
          seen.emplace_back(pc::CursorStartLine(), pc::CursorEndLine());
        }
        return 0;
      },
      {"t"});
  ASSERT_EQ(seen.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(seen[i].first, cases[i].start) << i;
    EXPECT_EQ(seen[i].second, cases[i].end) << i;
  }
}

// One EditField run: the text it starts with, the keys, and the outcome.
struct FieldCase {
  const char* name;
  int width;
  std::string initial;
  std::vector<pc::KeyCode> keys;
  std::string text;
  uint8_t exit_code;
  // Follows typed characters, not every change of the text: Backspace alone turns ABC into AB and
  // leaves this false, while a letter typed after it makes it true.
  bool modified;
};

TEST(EditField, EditsAndExits) {
  // Typing overwrites at the cursor, but a text as long as the field takes no more characters,
  // even in its middle. Del at column 1 turns ABCD into BCD, which makes room, and 'x' then
  // overwrites the B: XCD.
  const FieldCase cases[] = {
      {"typed letters are capitals", 6, "", {'o', 'k', '1', key::kEnter}, "OK1", kExitEnter, true},
      {"overwrites at the cursor", 6, "ABC", {key::kRight, 'x', key::kTab}, "AXC", kExitTab, true},
      {"full text ignores typing", 4, "ABCD", {key::kRight, 'x', key::kEnter}, "ABCD", kExitEnter, false},
      {"Del frees room in a full text", 4, "ABCD", {key::kDel, 'x', key::kEnter}, "XCD", kExitEnter, true},
      {"Backspace at column 1 drops the last", 6, "ABC", {key::kBackspace, key::kUp}, "AB", kExitUp, false},
      {"Backspace then typing appends", 6, "ABC", {key::kBackspace, 'q', key::kDown}, "ABQ", kExitDown, true},
      {"Left stops at column 1", 6, "ABC", {key::kLeft, key::kLeft, 'z', key::kEnter}, "ZBC", kExitEnter, true},
      {"Right stops at the width", 3, "AB", {key::kRight, key::kRight, key::kRight, key::kRight, 'z', key::kEnter},
       "ABZ", kExitEnter, true},
      {"characters outside the field set are ignored", 6, "", {'!', '%', '{', '~', key::kF12, '&', ' ', key::kEnter},
       "& ", kExitEnter, true},
      {"Esc", 6, "AB", {key::kEsc}, "AB", kExitEsc, false},
      {"scan code 10 ends like Esc", 6, "AB", {key::kScan10}, "AB", kExitEsc, false},
  };
  for (const FieldCase& c : cases) {
    Harness h;
    std::string text = c.initial;
    // The starting values differ from what the cases expect where it counts: no case ends with
    // kExitEditing, and modified begins as true so that an expected false has to come from the
    // program.
    uint8_t exit_code = kExitEditing;
    bool modified = true;
    h.Start(
        [&](int, char**) {
          ResetWindows();
          // EditField reports typing through a flag outside its arguments. It is cleared first so
          // that typing in an earlier case of this loop cannot count here.
          ClearEditFieldModified();
          EditField(5, 3, c.width, text, exit_code);
          modified = EditFieldModified();
          return 0;
        },
        {"t"});
    h.Keys(c.keys);
    EXPECT_FALSE(h.Running()) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(exit_code, c.exit_code) << c.name;
    EXPECT_EQ(modified, c.modified) << c.name;
  }
}

TEST(EditField, RepaintsTheFieldAndPlacesTheCursor) {
  Harness h;
  std::string text = "ABCDE";
  uint8_t exit_code = kExitEditing;
  h.Start(
      [&](int, char**) {
        ResetWindows();
        pc::Window(11, 1, 80, 25);
        // Column 5 is relative to the window, which starts at screen column 11, so the field
        // begins at screen column 11 + 5 - 1 = 15. The harness reads screen columns.
        EditField(5, 3, 6, text, exit_code);
        return 0;
      },
      {"t"});
  EXPECT_EQ(h.Text(15, 3, 6), "ABCDE ");
  EXPECT_EQ(h.CursorColumn(), 15);
  h.Keys({key::kRight, key::kRight});
  EXPECT_EQ(h.CursorColumn(), 17);
  // Two steps right from column 15 put the cursor on 17, the third letter.
  h.Key(key::kDel);  // the C goes, the text closes up
  EXPECT_EQ(h.Text(15, 3, 6), "ABDE  ");
  h.Key(key::kBackspace);  // the E goes, the cursor stands after the text
  EXPECT_EQ(h.Text(15, 3, 6), "ABD   ");
  // Three letters are left, so the place after the text is 15 + 3 = 18.
  EXPECT_EQ(h.CursorColumn(), 18);
  h.Key(key::kEnter);
  EXPECT_EQ(text, "ABD");
}

TEST(EditBar, FirstKeyReplacesAndTheBarKeepsTheLastCharacters) {
  struct Case {
    const char* name;
    int width;
    std::vector<pc::KeyCode> keys;
    std::string result;
  };
  // Only a text character as the first key replaces OLD. An extended or control key first adds
  // nothing but ends that state, so the next letter is appended: kF12 and then 'a' give OLDa. Esc
  // returns an empty string whether or not something was typed.
  const Case cases[] = {
      {"Enter first keeps the initial text", 8, {key::kEnter}, "OLD"},
      {"a letter first replaces it", 8, {'n', 'e', 'w', key::kEnter}, "new"},
      {"ten characters in width 8 keep the last eight", 8,
       {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', key::kEnter}, "34567890"},
      {"Backspace removes the last character", 8, {'a', 'b', key::kBackspace, 'c', key::kEnter}, "ac"},
      {"Esc empties", 8, {'a', key::kEsc}, ""},
      {"Esc first empties", 8, {key::kEsc}, ""},
      {"extended keys are no text", 8, {key::kF12, 'a', key::kLeft, key::kEnter}, "OLDa"},
      {"control keys are no text", 8, {key::kTab, 'x', key::kEnter}, "OLDx"},
  };
  for (const Case& c : cases) {
    Harness h;
    std::string result = "unset";
    h.Start(
        [&](int, char**) {
          ResetWindows();
          pc::SetTextAttr(0x1F);
          result = EditBar(3, 5, c.width, "OLD");
          return 0;
        },
        {"t"});
    // Before any key the bar shows the initial text with an underscore behind it as the visible
    // cursor.
    EXPECT_EQ(h.Text(3, 5, 4), "OLD_") << c.name;
    // One at a time: an extended key flushes whatever was typed ahead.
    for (pc::KeyCode k : c.keys) h.Key(k);
    EXPECT_FALSE(h.Running()) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    // The final text on the bar, without the visible cursor.
    std::string shown = result + std::string(static_cast<size_t>(c.width) + 1 - result.size(), '\xDB');
    // The bar has one cell more than the width, so the cursor still fits behind a full text. With
    // width 8, "ac" is followed by 9 - 2 = 7 fill characters. The subtraction is unsigned and
    // relies on the result being no longer than width + 1.
    EXPECT_EQ(h.Text(3, 5, c.width + 1), shown) << c.name;
  }
}

TEST(Menu, HotKeysArrowsAndEsc) {
  struct Case {
    const char* name;
    bool keep;
    int initial;
    std::vector<pc::KeyCode> keys;
    uint8_t result;
  };
  // A hot key's place in "12CD" is the index it moves to: 'c' matches the C and gives 2. It does
  // not select; Enter is still needed. On Esc, MenuSelect returns 255 and MenuSelectKeep the
  // initial index, wherever the bar stands.
  const Case cases[] = {
      {"hot key moves, Enter selects", false, 0, {'2', key::kEnter}, 1},
      {"lower-case hot key", false, 0, {'c', key::kEnter}, 2},
      {"Down stops at the last row", false, 1, {key::kDown, key::kDown, key::kDown, key::kEnter}, 3},
      {"Up stops at the first row", false, 2, {key::kUp, key::kUp, key::kUp, key::kEnter}, 0},
      {"negative initial index starts at 0", false, -1, {key::kEnter}, 0},
      {"other keys leave the bar", false, 1, {'x', key::kF12, key::kEnter}, 1},
      {"Esc", false, 2, {key::kDown, key::kEsc}, 255},
      {"Keep: Esc after moving returns the initial index", true, 1, {key::kDown, '1', key::kEsc}, 1},
      {"Keep: Enter returns the bar's index", true, 1, {key::kDown, key::kEnter}, 2},
  };
  for (const Case& c : cases) {
    Harness h;
    uint8_t result = 77;
    h.Start(
        [&](int, char**) {
          ResetWindows();
          pc::Window(11, 5, 40, 12);
          // The items fill window rows 2 to 5, the same rows that the menu gets as top and bottom.
          // The window starts on row 5, so they are screen rows 6 to 9.
          for (int i = 0; i < 4; ++i) WriteAt(2, 2 + i, "ITEM " + std::to_string(i), 0x17);
          result = c.keep ? MenuSelectKeep(1, 2, 10, 5, c.initial, 0x7F, "12CD")
                          : MenuSelect(1, 2, 10, 5, c.initial, 0x7F, "12CD");
          return 0;
        },
        {"t"});
    EXPECT_FALSE(h.CursorVisible()) << c.name;
    h.Keys(c.keys);
    EXPECT_FALSE(h.Running()) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    // However the menu ends, the bar is gone and the items have their own attribute 0x17 back.
    for (int row = 6; row <= 9; ++row) EXPECT_EQ(h.Attr(12, row), 0x17) << c.name << " row " << row;
  }
}

TEST(Menu, TheBarCoversWidthCellsOfTheCurrentRow) {
  Harness h;
  uint8_t result = 0;
  h.Start(
      [&](int, char**) {
        ResetWindows();
        pc::Window(11, 5, 40, 12);
        // Left 2 and right 6 give a bar of 6 - 2 = 4 cells, window columns 2 to 5 or screen
        // columns 12 to 15. The right edge itself is not covered, which the check of column 16
        // shows.
        result = MenuSelect(2, 1, 6, 3, 1, 0x70, "");
        return 0;
      },
      {"t"});
  // Initial index 1: row 2 of the window, columns 2 .. 5 (width right - left).
  EXPECT_EQ(h.Attr(11, 6), 0x07);
  // Not plain 0x70: the low digit 7 is the one the cells had before, in 0x07.
  EXPECT_EQ(h.Attr(12, 6), 0x77);
  EXPECT_EQ(h.Attr(15, 6), 0x77);
  EXPECT_EQ(h.Attr(16, 6), 0x07);
  EXPECT_EQ(h.Attr(12, 5), 0x07);
  h.Key(key::kDown);
  // Moving the bar gives the row it leaves its old attribute back.
  EXPECT_EQ(h.Attr(12, 6), 0x07);
  EXPECT_EQ(h.Attr(12, 7), 0x77);
  h.Key(key::kEnter);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(h.Attr(12, 7), 0x07);
  EXPECT_TRUE(h.CursorVisible());
}

TEST(Menu, CharPos) {
  // Positions count from 1, which leaves 0 free to mean that the character is not in the text. A
  // lower-case character finds its capital.
  EXPECT_EQ(CharPos("YN", 'y'), 1);
  EXPECT_EQ(CharPos("YN", 'N'), 2);
  EXPECT_EQ(CharPos("YN", 'x'), 0);
  EXPECT_EQ(CharPos("12", '2'), 2);
  EXPECT_EQ(CharPos("", 'a'), 0);
}

}  // namespace
