// The file list window: the existing files of one kind, five names a row,
// shown before a program asks for a file name. The window is sized from the
// count of every matching entry (dot entries included, though they are never
// listed) and stays open for the caller's prompt below it; every full page of
// 55 names waits for a key, and the window is cleared after it.
#include "tui/filelist.h"

#include <vector>

#include "platform/pc.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

constexpr int kNamesPerRow = 5;
constexpr int kMaxRows = 11;
constexpr int kNamesPerPage = kNamesPerRow * kMaxRows;
constexpr int kColumnStep = 14;
constexpr uint8_t kNameAttr = 14;  // yellow

void WriteFreeSpace(int row, uint8_t frame_attr) {
  double free_kb = static_cast<double>(pc::FreeDiskSpace()) / 1000.0;
  WriteAt(2, row, RealToStr(free_kb, 8, 0) + " kB free", static_cast<uint8_t>(frame_attr + 2));
}

}  // namespace

int ListFiles(int left, int top, int right, const std::string& mask, const std::string& title,
              uint8_t title_attr, uint8_t frame_attr, bool show_extension) {
  std::vector<pc::DirEntry> entries = pc::FindFiles(mask);
  int count = static_cast<int>(entries.size());
  int rows = count / kNamesPerRow + (count % kNamesPerRow != 0 ? 1 : 0);
  if (rows > kMaxRows) rows = kMaxRows;

  OpenWindow(left, top, right, top + rows + 2, title, title_attr, frame_attr);
  pc::ClrScr();
  int free_row = rows + 1;  // the last inside row, below the list

  int listed = 0;
  for (const pc::DirEntry& entry : entries) {
    if (!entry.name.empty() && entry.name[0] == '.') continue;
    int slot = listed % kNamesPerPage;
    std::string name = entry.name;
    if (!show_extension) name = name.substr(0, name.find('.'));
    WriteAt(3 + kColumnStep * (slot % kNamesPerRow), 1 + slot / kNamesPerRow, name, kNameAttr);
    ++listed;
    // Every full page waits for a key before the window is cleared.
    if (listed % kNamesPerPage == 0) {
      WriteFreeSpace(free_row, frame_attr);
      ReadKey();
      pc::ClrScr();
    }
  }
  WriteFreeSpace(free_row, frame_attr);
  return top + rows + 3;
}
