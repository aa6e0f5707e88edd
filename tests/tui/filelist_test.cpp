// The file list window over a scripted working directory.
#include "tui/filelist.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/harness.h"
#include "tui/windows.h"

namespace {

using pc::harness::Harness;

constexpr int kLeft = 5, kTop = 3, kRight = 75;
constexpr uint8_t kFrameAttr = 0x1B;

struct Listing {
  int returned = 0;
  // Stored after ListFiles has returned, so 0 tells a test that the list is still waiting for a
  // key inside the call.
  int windows_open = 0;
};

// Starts ListFiles on the harness's directory; the body waits for a key after
// the list so the open window can be read.
void StartList(Harness& h, Listing& out, const std::string& mask, bool show_extension) {
  // The program can still be running when this function returns, so the lambda holds its own
  // copies of mask and show_extension. out is held by reference and has to live until ListFiles
  // has finished.
  h.Start(
      [&out, mask, show_extension](int, char**) {
        ResetWindows();
        out.returned = ListFiles(kLeft, kTop, kRight, mask, " FILES ", 0x1F, kFrameAttr, show_extension);
        out.windows_open = OpenWindowCount();
        pc::ReadChar();
        return 0;
      },
      {"t"});
}

// The names shown on one inside row of the window (row 1 = first list row).
std::set<std::string> NamesOnRow(const Harness& h, int row) {
  std::set<std::string> names;
  for (int k = 0; k < 5; ++k) {
    // Five cells of 12 characters start at columns 8, 22, 36, 50 and 64. The last one reaches
    // column 75, the frame itself, and the cut at the first blank keeps the frame character out of
    // a short name.
    std::string cell = h.Text(kLeft + 1 + 2 + 14 * k, kTop + row, 12);
    cell = cell.substr(0, cell.find(' '));
    if (!cell.empty()) names.insert(cell);
  }
  return names;
}

std::set<std::string> AllNames(const Harness& h, int rows) {
  std::set<std::string> names;
  // merge leaves out a name that is already there, so a size of 55 in the tests means 55 different
  // names.
  for (int row = 1; row <= rows; ++row) names.merge(NamesOnRow(h, row));
  return names;
}

bool FreeSpaceLineOn(const Harness& h, int inside_row) {
  // At least eight characters of figure, right-aligned, then the unit.
  std::string line = h.Text(kLeft + 2, kTop + inside_row, 30);
  size_t unit = line.find(" kB free");
  // The order of the checks matters: unit has to be found and be at least 8 before line[unit - 1]
  // is read. The line's attribute is the frame's plus 2, 0x1D.
  return unit != std::string::npos && unit >= 8 && line[unit - 1] >= '0' && line[unit - 1] <= '9' &&
         h.Attr(kLeft + 2, kTop + inside_row) == kFrameAttr + 2;
}

void MakeFiles(const Harness& h, int count, const std::string& extension) {
  for (int i = 0; i < count; ++i) h.WriteFile("C" + std::to_string(100 + i) + extension, "");
}

TEST(ListFiles, NoMatchingFileShowsOnlyTheFreeSpace) {
  Harness h;
  h.WriteFile("OTHER.TXT", "x");
  Listing out;
  StartList(h, out, "*.PAR", false);
  // The result is the first row below the frame: row 3 is the top, 4 the free space, 5 the bottom,
  // so 6 comes back. Each row of names adds one.
  EXPECT_EQ(out.returned, kTop + 3);
  EXPECT_EQ(out.windows_open, 1);
  EXPECT_EQ(h.Char(kLeft, kTop), 201);
  EXPECT_EQ(h.Char(kLeft, kTop + 2), 200);
  EXPECT_EQ(h.Char(kRight, kTop + 2), 188);
  EXPECT_TRUE(FreeSpaceLineOn(h, 1));
  EXPECT_EQ(h.Text(37, kTop, 7), " FILES ");
}

TEST(ListFiles, FiveNamesFillOneRowAndTheSixthOpensAnother) {
  {
    Harness h;
    MakeFiles(h, 5, ".PAR");
    Listing out;
    StartList(h, out, "*.PAR", false);
    EXPECT_EQ(out.returned, kTop + 4);
    EXPECT_EQ(NamesOnRow(h, 1), (std::set<std::string>{"C100", "C101", "C102", "C103", "C104"}));
    EXPECT_TRUE(FreeSpaceLineOn(h, 2));
    EXPECT_EQ(h.Char(kLeft, kTop + 3), 200);
    EXPECT_EQ(h.Attr(kLeft + 3, kTop + 1), 14);
  }
  {
    Harness h;
    MakeFiles(h, 6, ".PAR");
    Listing out;
    StartList(h, out, "*.PAR", false);
    EXPECT_EQ(out.returned, kTop + 5);
    EXPECT_EQ(NamesOnRow(h, 1).size(), 5u);
    EXPECT_EQ(NamesOnRow(h, 2).size(), 1u);
    EXPECT_TRUE(FreeSpaceLineOn(h, 3));
  }
}

TEST(ListFiles, ExtensionsAreShownOnlyWhenAsked) {
  for (bool show : {false, true}) {
    Harness h;
    h.WriteFile("TEST.144", "");
    h.WriteFile("TEST.PAR", "");
    h.WriteFile("NOEXT", "");
    Listing out;
    StartList(h, out, "*.*", show);
    // Without extensions TEST.144 and TEST.PAR both show as TEST, and the set keeps one of them,
    // so two names are expected instead of three.
    std::set<std::string> expected =
        show ? std::set<std::string>{"TEST.144", "TEST.PAR", "NOEXT"} : std::set<std::string>{"TEST", "NOEXT"};
    EXPECT_EQ(NamesOnRow(h, 1), expected) << show;
  }
}

TEST(ListFiles, DotEntriesAreCountedButNeverListed) {
  Harness h;
  MakeFiles(h, 5, ".DAT");
  h.WriteFile(".HIDDEN", "");
  Listing out;
  StartList(h, out, "*.*", true);
  // Six entries size the window to two rows; only the five names show.
  EXPECT_EQ(out.returned, kTop + 5);
  EXPECT_EQ(AllNames(h, 2).size(), 5u);
  EXPECT_EQ(h.ScreenText().find("HIDDEN"), std::string::npos);
  EXPECT_TRUE(FreeSpaceLineOn(h, 3));
}

TEST(ListFiles, SixtyFilesShowInTwoPages) {
  Harness h;
  MakeFiles(h, 60, ".PAR");
  Listing out;
  StartList(h, out, "*.PAR", false);
  // The first page: eleven full rows and the free space, waiting for a key.
  EXPECT_EQ(out.windows_open, 0);  // still inside ListFiles
  std::set<std::string> first = AllNames(h, 11);
  EXPECT_EQ(first.size(), 55u);
  EXPECT_TRUE(FreeSpaceLineOn(h, 12));

  h.Key(key::kEnter);
  // The last page keeps the size of a full one, with its bottom frame on kTop + 13, although its
  // five names need one row.
  EXPECT_EQ(out.returned, kTop + 14);
  EXPECT_EQ(out.windows_open, 1);
  std::set<std::string> second = AllNames(h, 11);
  EXPECT_EQ(second.size(), 5u);
  EXPECT_EQ(NamesOnRow(h, 1).size(), 5u);
  EXPECT_TRUE(FreeSpaceLineOn(h, 12));
  std::set<std::string> all = first;
  // 55 + 5 names giving 60 different ones shows that the pages neither repeat nor lose a file.
  all.merge(second);
  EXPECT_EQ(all.size(), 60u);
}

TEST(ListFiles, AFullPageWaitsForAKeyEvenWhenNoNameFollows) {
  Harness h;
  MakeFiles(h, 55, ".PAR");
  Listing out;
  StartList(h, out, "*.PAR", false);
  EXPECT_EQ(out.windows_open, 0);  // still inside ListFiles
  EXPECT_EQ(AllNames(h, 11).size(), 55u);
  EXPECT_TRUE(FreeSpaceLineOn(h, 12));
  h.Key(key::kEnter);
  // The key leads to a second page with no names, and only then does ListFiles return.
  EXPECT_EQ(out.windows_open, 1);
  EXPECT_EQ(out.returned, kTop + 14);
  EXPECT_TRUE(AllNames(h, 11).empty());
  EXPECT_TRUE(FreeSpaceLineOn(h, 12));
}

}  // namespace
