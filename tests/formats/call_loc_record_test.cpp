// CALL_LOC.DAT: the 15-character record and the file read by position.
#include "formats/call_loc_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds CALL_LOC.DAT contents line by line, parses them with ParseCallLocFile and writes them
// back with CallLocFileBytes. A line is 17 bytes: eight of call, six of locator, one band byte and
// CR LF. The helper does not pad, so callers pass fields of full width. Whatever follows the last
// record that fits the capacity travels in unloaded_tail and must come back unchanged.
std::string Line(const std::string& call8, const std::string& locator, uint8_t bands) {
  return call8 + locator + static_cast<char>(bands) + "\r\n";
}

std::vector<std::string> Texts(const CallLocFile& file) {
  std::vector<std::string> texts;
  for (const CallLocRecord& r : file.records) texts.push_back(r.Text());
  return texts;
}

// The call takes bytes 0 to 7, the locator 8 to 13 and the band byte 14. Longer texts are cut and
// shorter ones filled with blanks, so DL1ABCDEFG becomes DL1ABCDE.
TEST(CallLocRecord, FieldsLieAtTheirOffsets) {
  const CallLocRecord r = MakeCallLocRecord("OK1ABC/P", "JO60AB", 0x06);
  const std::string text = r.Text();
  ASSERT_EQ(text.size(), 15u);
  EXPECT_EQ(text, std::string("OK1ABC/PJO60AB") + '\x06');
  EXPECT_EQ(MakeCallLocRecord("G4A", "IO91WM", 2).Call(), "G4A     ");
  EXPECT_EQ(MakeCallLocRecord("DL1ABCDEFG", "JO6", 2).Text(), std::string("DL1ABCDEJO6   ") + '\x02');
  EXPECT_EQ(PaddedCall("HB9XYZ/P99"), "HB9XYZ/P");
}

// The band byte can equal CR, LF, 0 or 26, so it has to be taken by position before the line end
// is looked for. Distinct calls T0 to T255 would show a lost or misplaced record.
TEST(CallLocRecord, EveryBandByteSurvivesAWriteAndARead) {
  std::vector<CallLocRecord> records;
  for (int b = 0; b < 256; ++b) {
    records.push_back(MakeCallLocRecord("T" + std::to_string(b), "JO60AB", static_cast<uint8_t>(b)));
  }
  const std::string bytes = CallLocFileBytes(records, records.size(), "");
  ASSERT_EQ(bytes.size(), 256u * 17);
  const CallLocFile file = ParseCallLocFile(bytes, 9000);
  ASSERT_EQ(file.records.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(file.records[static_cast<size_t>(b)].Text(), records[static_cast<size_t>(b)].Text());
  }
  EXPECT_EQ(CallLocFileBytes(file.records, file.records.size(), file.unloaded_tail), bytes);
}

// A record needs all 15 characters: "OK1XX   JO60A" has 13 and is skipped. Upper-casing stops
// before the band byte, where 0x61 is a value and not a letter.
TEST(CallLocRecord, ReadsWhatOtherWritersAndDamageLeave) {
  const std::string g4 = "G4ABC   IO91WM";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> records;
  } cases[] = {
      {"comments and deleted records are skipped",
       "; my stations\r\n" + Line(";4ABC   ", "IO91WM", 10) + Line("G4ABC   ", "IO91WM", 2), {g4 + '\x02'}},
      {"lower case upper-cased, the band byte raw", "g4abc   io91wm\x61\r\n", {g4 + 'a'}},
      {"a long line is cut to 15", g4 + "\x02 and more text\r\n" + Line("OK1XX   ", "JO60AB", 4),
       {g4 + '\x02', std::string("OK1XX   JO60AB\x04")}},
      {"short and empty lines are no records", "G4ABC\r\n\r\nOK1XX   JO60A\r\n" + Line("OK1XX   ", "JO60AB", 4),
       {std::string("OK1XX   JO60AB\x04")}},
      {"LF alone and no final line end", g4 + "\x02\n" + "OK1XX   JO60AB\x0A\nOK1YY   JO70AA\x01",
       {g4 + '\x02', std::string("OK1XX   JO60AB\x0A"), std::string("OK1YY   JO70AA\x01")}},
      {"bytes 0, 26 and 255 are bytes", std::string("G4\0BC   IO91WM\x1A\r\n", 17) + g4 + "\xFF\r\n",
       {std::string("G4\0BC   IO91WM\x1A", 15), g4 + '\xFF'}},
      {"a CR band byte at the end of the file", g4 + "\r\r", {g4 + '\r'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Texts(ParseCallLocFile(c.bytes, 9000)), c.records);
  }
}

// The second record ends in a band byte of 13 before its CR LF, so the tail must start after three
// bytes, not after the first CR. It begins with a comment and ends in an unfinished line, and both
// are kept.
TEST(CallLocRecord, LinesBeyondTheCapacityAreKeptAsRead) {
  const std::string first = Line("A1A     ", "JO60AB", 2) + "; note\r\n" + Line("B1B     ", "JO60AB", 13);
  const std::string rest = "; a comment\r\n" + Line("C1C     ", "JO60AB", 10) + "junk";
  const CallLocFile file = ParseCallLocFile(first + rest, 2);
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.unloaded_tail, rest);
  // The comment inside the loaded part is dropped; the tail comes back whole.
  EXPECT_EQ(CallLocFileBytes(file.records, 2, file.unloaded_tail),
            Line("A1A     ", "JO60AB", 2) + Line("B1B     ", "JO60AB", 13) + rest);
}

TEST(CallLocRecord, HundredThousandLinesLoadUpToTheCapacity) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += Line(PaddedCall("S" + std::to_string(i)), "JO60AB", 2);
  const CallLocFile file = ParseCallLocFile(bytes, 9000);
  EXPECT_EQ(file.records.size(), 9000u);
  // 91000 unread lines of 17 bytes each; written after the 9000 records, they give the input
  // again.
  EXPECT_EQ(file.unloaded_tail.size(), (100000u - 9000u) * 17);
  EXPECT_EQ(CallLocFileBytes(file.records, 9000, file.unloaded_tail), bytes);
}

}  // namespace
