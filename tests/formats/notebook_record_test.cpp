// The notebook's 44-byte record as it lies in a .NOT file.
#include "formats/notebook_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the 44-byte notebook record in both directions. The first test builds a record, writes it
// to bytes and reads every offset; the second feeds bytes with oversized lengths back in. Each
// text is a length byte followed by a fixed-width field, and the QRB lies between locator and
// remarks.
TEST(NotebookRecord, FieldsLieAtTheirOffsetsWithZerosAfterEachText) {
  NotebookRecord note = EmptyNotebookRecord();
  note.call.Set("Q1ABCDEFGHIJKL");
  note.call.Set("Q1ABC");  // the longer text's characters stay in memory
  note.locator.Set("JO60AB");
  note.SetQrb(-300);
  note.remarks.Set("SKED 1300");
  // The buffer starts as 0x55, so a padding byte the writer skipped would show up instead of
  // passing as zero.
  std::string b(kNotebookRecordSize, '\x55');
  NotebookToBytes(note, b.data());
  EXPECT_EQ(b[0], 5);
  EXPECT_EQ(b.substr(1, 5), "Q1ABC");
  EXPECT_EQ(b.substr(6, 9), std::string(9, '\0'));
  EXPECT_EQ(b[15], 6);
  EXPECT_EQ(b.substr(16, 6), "JO60AB");
  EXPECT_EQ(static_cast<uint8_t>(b[22]), 0xD4);  // -300 little-endian
  EXPECT_EQ(static_cast<uint8_t>(b[23]), 0xFE);
  EXPECT_EQ(b[24], 9);
  EXPECT_EQ(b.substr(25, 9), "SKED 1300");
  EXPECT_EQ(b.substr(34), std::string(10, '\0'));
}

TEST(NotebookRecord, LengthBytesFromAFileAreClampedToTheirFields) {
  std::string b(kNotebookRecordSize, 'X');
  b[0] = static_cast<char>(200);
  // 7 is one above the locator's six characters, the smallest length that needs clamping.
  b[15] = static_cast<char>(7);
  b[24] = static_cast<char>(255);
  const NotebookRecord note = NotebookFromBytes(b.data());
  EXPECT_EQ(note.call.Get(), std::string(14, 'X'));
  EXPECT_EQ(note.locator.Get(), std::string(6, 'X'));
  EXPECT_EQ(note.remarks.Get(), std::string(19, 'X'));
  EXPECT_EQ(note.call.length, 14);
  EXPECT_EQ(note.remarks.length, 19);
}

}  // namespace
