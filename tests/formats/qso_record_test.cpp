// The contact record as it lies in a band log file.
#include "formats/qso_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formats/text_field.h"

namespace {

// Checks how a contact record maps to its 58 file bytes and back, which serial texts and fields it
// accepts, and how its text fields limit their length. The tests fill a record through its
// setters, turn it into bytes here and compare offsets, or damage those bytes and read them back.
// A text field is a length byte plus a fixed number of characters, so one wrong width would shift
// every field after it.
std::string RecordBytes(const QsoRecord& qso) {
  std::string bytes(kQsoRecordSize, '\0');
  QsoToBytes(qso, bytes.data());
  return bytes;
}

TEST(QsoRecord, FieldsLieAtTheirFileOffsets) {
  QsoRecord qso = FreshQsoRecord(7);
  qso.date.Set("231226");
  qso.time.Set("1405");
  qso.call.Set("DL1ABC/P");
  qso.report_sent.Set("59 ");
  qso.report_received.Set("599");
  qso.serial_received.Set("012");
  qso.mode.Set("CW ");
  qso.locator.Set("JO62QM");
  qso.SetPoints(-2);
  std::string b = RecordBytes(qso);
  ASSERT_EQ(b.size(), 58u);

  struct Field {
    size_t offset;
    std::string text;
  };
  // Each offset is the previous one plus the field width plus one for the length byte: the call at
  // 17 holds 14 characters, so the next field starts at 17 + 15 = 32.
  const Field fields[] = {{0, "   7"}, {5, "231226"}, {12, "1405"}, {17, "DL1ABC/P"}, {32, "59 "},
                          {36, "599"},  {40, "012"},   {45, "CW "},  {49, "JO62QM"}};
  for (const Field& f : fields) {
    EXPECT_EQ(static_cast<uint8_t>(b[f.offset]), f.text.size()) << f.offset;
    EXPECT_EQ(b.substr(f.offset + 1, f.text.size()), f.text) << f.offset;
  }
  // Points: signed 16-bit little-endian.
  EXPECT_EQ(static_cast<uint8_t>(b[56]), 0xFE);
  // -2 is 0xFFFE in two's complement, and the low byte comes first.
  EXPECT_EQ(static_cast<uint8_t>(b[57]), 0xFF);

  QsoRecord back = QsoFromBytes(b.data());
  EXPECT_EQ(back.call.Get(), "DL1ABC/P");
  EXPECT_EQ(back.Points(), -2);
  back.SetPoints(1234);
  // 1234 is 0x04D2, so D2 precedes 04. The explicit length 2 fixes the size of the expected
  // string.
  EXPECT_EQ(RecordBytes(back).substr(56), std::string("\xD2\x04", 2));
  EXPECT_EQ(back.Points(), 1234);
}

TEST(QsoRecord, FreshRecordIsZeroButForItsSerial) {
  std::string b = RecordBytes(FreshQsoRecord(12));
  // The length byte 4 is followed by the serial padded with blanks to four characters.
  EXPECT_EQ(b.substr(0, 5), std::string("\x04  12", 5));
  EXPECT_EQ(b.substr(5), std::string(kQsoRecordSize - 5, '\0'));
  EXPECT_FALSE(QsoComplete(FreshQsoRecord(1)));
}

TEST(QsoRecord, SerialText) {
  EXPECT_EQ(SerialText(1), "   1");
  EXPECT_EQ(SerialText(7), "   7");
  EXPECT_EQ(SerialText(12), "  12");
  EXPECT_EQ(SerialText(999), " 999");
  EXPECT_EQ(SerialText(1234), "1234");
  EXPECT_EQ(SerialText(12345), "12345");
  // The record's field holds four: a longer number is cut, never overflows.
  EXPECT_EQ(FreshQsoRecord(12345).serial_sent.Get(), "1234");
}

TEST(QsoRecord, CompleteNeedsEveryExchangedField) {
  QsoRecord qso = FreshQsoRecord(1);
  qso.call.Set("G4ABC");
  qso.report_sent.Set("59");
  qso.report_received.Set("59");
  qso.serial_received.Set("001");
  qso.locator.Set("IO91");
  EXPECT_TRUE(QsoComplete(qso));
  // Each negative case copies the complete record and empties one field, so only that field can
  // cause the refusal.
  QsoRecord no_locator = qso;
  no_locator.locator.Set("");
  EXPECT_FALSE(QsoComplete(no_locator));
  QsoRecord no_serial = qso;
  no_serial.serial_received.Set("");
  EXPECT_FALSE(QsoComplete(no_serial));
  QsoRecord cancelled = qso;
  cancelled.locator.Set(CancelledMark());
  EXPECT_EQ(cancelled.locator.Get(), std::string(6, '\xFE'));
}

TEST(TextField, LengthByteFromAFileIsClampedToTheField) {
  // A serial field claiming 200 characters, followed by the date field.
  std::string b = RecordBytes(FreshQsoRecord(3));
  b[0] = static_cast<char>(200);
  // Offset 5 is the date's length byte, directly behind the serial. If the 200 were believed, the
  // serial would run on into the X characters of the date.
  b[5] = 6;
  std::memcpy(&b[6], "XXXXXX", 6);
  QsoRecord qso = QsoFromBytes(b.data());
  EXPECT_EQ(qso.serial_sent.Length(), 4u);
  EXPECT_EQ(qso.serial_sent.Get(), "   3");
  EXPECT_FALSE(qso.serial_sent.Empty());
  EXPECT_EQ(qso.serial_sent.At(3), '3');
  // Index 4 is the first one past the clamped text and reads as a zero character, not as the
  // date's length byte.
  EXPECT_EQ(qso.serial_sent.At(4), '\0');
  EXPECT_EQ(qso.date.Get(), "XXXXXX");

  // The same at the end of the record: the locator may claim 255.
  b[49] = static_cast<char>(255);
  qso = QsoFromBytes(b.data());
  EXPECT_EQ(qso.locator.Get().size(), 6u);
}

TEST(TextField, AssigningCutsAndKeepsTheRestOfTheRecord) {
  QsoRecord qso = FreshQsoRecord(1);
  qso.report_sent.Set("5999");
  qso.report_received.Set("57");
  // The text is longer than the three-character field, and the field right behind it already holds
  // 57, so an overrun would change that neighbour.
  qso.report_sent.Set("LONGER THAN THREE");
  EXPECT_EQ(qso.report_sent.Get(), "LON");
  EXPECT_EQ(qso.report_received.Get(), "57");
  qso.call.Set(std::string(20, 'C'));
  EXPECT_EQ(qso.call.Get(), std::string(14, 'C'));
  EXPECT_EQ(qso.report_sent.Get(), "LON");
}

}  // namespace
