// The log reader: each contact's fields, the flags, the totals and the QSO
// lines, from good band logs and from damaged ones.
#include "converter/log_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/converter/converter_fixture.h"

namespace {

using LogReader = ConverterTest;

// Checks how band log records turn into EDI lines, by building logs from a few contact fields and
// comparing the results with literal text. A log goes through ConvertBandLog, which leaves
// records, totals and worked lists in the fixture's converter; FormatEdiLines then fills
// converter.lines, so it has to run second. Some tests skip the log and call the serial, square,
// country or line functions directly. The last one goes through Batch instead, from a damaged log
// file to the finished EDI file.
void Convert(const std::vector<Contact>& contacts) {
  ConvertBandLog(LogBytes(contacts));
  FormatEdiLines();
}

// The empty field after a final semicolon counts too: fourteen semicolons make fifteen fields.
size_t FieldCount(const std::string& line) { return edi_check::Split(line, ';').size(); }

// Dates are stored day first and written year first, 010127 as 270101. A blank inside a report is
// dropped, so "5 9" becomes 59. The sent serial is padded to three digits, while the received one
// is copied with its blanks.
TEST_F(LogReader, ContactsBecomeLines) {
  Contact ssb;  // serial 1, SSB, 59 / 59
  Contact cw;
  cw.serial = 7;
  cw.call = "OE3XYZ";
  cw.mode = "CW ";
  cw.report_sent = "599";
  cw.report_received = "5 9";
  cw.serial_received = "012";
  cw.locator = "JN88AB";
  cw.points = 612;
  cw.date = "010127";
  cw.time = "0002";
  Contact thousand = cw;
  thousand.serial = 1000;
  thousand.call = "OK1KHL";
  thousand.locator = "JO60AA";
  thousand.points = 20015;
  Contact odd_mode = cw;
  odd_mode.serial = 12;
  odd_mode.mode = "ssb";   // only exactly "SSB" is SSB
  odd_mode.call = "G4ABC/P";
  odd_mode.locator = "IO91AA";
  odd_mode.serial_received = "   3";
  Convert({ssb, cw, thousand, odd_mode});
  const std::vector<std::string> expected = {
      "261226;1405;DL1ABC;1;59;001;59;001;;JO50AB;100;;N;N;",
      "270101;0002;OE3XYZ;2;599;007;59;012;;JN88AB;612;;N;N;",
      "270101;0002;OK1KHL;2;599;1000;59;012;;JO60AA;20015;;N;N;",
      "270101;0002;G4ABC/P;2;599;012;59;   3;;IO91AA;612;;N;N;",
  };
  EXPECT_EQ(converter.lines, expected);
  // Index 2 is the third contact, which sent 1000 and received 012, so this number is its
  // one-based place in the log, padded to four characters.
  EXPECT_EQ(converter.records[2].number.Get(), "   3");
}

TEST_F(LogReader, CancelledContactKeepsDateTimeAndSerialOnly) {
  std::vector<Contact> log;
  for (int i = 1; i <= 7; ++i) {
    Contact c;
    c.serial = i;
    c.call = "DL" + std::to_string(i) + "AA";
    log.push_back(c);
  }
  // The seventh contact is replaced, then given a call again: a call left in a cancelled record
  // must reach neither the line, which says ERROR, nor the country count.
  log[6] = Cancelled(7);
  log[6].call = "SP1XYZ";
  Convert(log);
  EXPECT_EQ(converter.lines[6], "261226;1405;ERROR;;;007;;;;;0;;;;");
  // The cancelled contact still counts as a QSO. The six before it share one locator and one
  // country, hence the ones below.
  EXPECT_EQ(converter.totals.qso_count, 7);
  EXPECT_EQ(converter.totals.country_count, 1);   // the cancelled SP counts nothing
  EXPECT_EQ(converter.totals.new_square_count, 1);
}

// D follows zero points, not a repeated call: contact 2 has a new call and still gets it. Squares
// compare by the first four characters, so JO50AA and JO50XX are the same one.
TEST_F(LogReader, FlagsAndTotals) {
  auto contact = [](const std::string& call, const std::string& locator, int points) {
    Contact c;
    c.call = call;
    c.locator = locator;
    c.points = points;
    return c;
  };
  Convert({
      contact("DL1AAA", "JO50AA", 300),   // 1 new square, new country
      contact("DL2BBB", "JO50XX", 0),     // 2 same square, same country: D only
      contact("OE1CCC", "JN88AA", 500),   // 3 new both
      contact("OE1CCC", "JN88AA", 0),     // 4 duplicate
      contact("ZZ9ZZZ", "KN00AA", 500),   // 5 no country; equal points: 3 stays the ODX
      contact("OK1DDD", "JO60AA", 0),     // 6 duplicate of nothing earlier still gets N flags
      contact("OL5EEE", "", 0),           // 7 no locator: no square, country already worked
      Cancelled(8),
      contact("DL3FFF", "jo50aa", 10),    // 9 squares are compared as stored
  });
  // Each text is the end of a line after the points: an empty field, new square, new country,
  // duplicate. Contact 5 has a new square but no country, which gives ";;N;;".
  const std::vector<std::string> flags = {";;N;N;", ";;;;D", ";;N;N;", ";;;;D", ";;N;;", ";;N;N;D", ";;;;D", ";;;;", ";;N;;"};
  for (size_t i = 0; i < flags.size(); ++i) {
    SCOPED_TRACE(converter.lines[i]);
    const std::string& line = converter.lines[i];
    EXPECT_EQ(line.substr(line.size() - flags[i].size()), flags[i]);
    EXPECT_EQ(FieldCount(line), 15u);
  }
  const EdiTotals& t = converter.totals;
  EXPECT_EQ(t.qso_count, 9);
  // 300 + 500 + 500 + 10. The squares are JO50, JN88, KN00, JO60 and jo50; the countries are those
  // of DL, OE and OK.
  EXPECT_EQ(t.total_points, 1310);
  EXPECT_EQ(t.new_square_count, 5);
  EXPECT_EQ(t.country_count, 3);
  EXPECT_EQ(t.odx_call, "OE1CCC");
  EXPECT_EQ(t.odx_locator, "JN88AA");
  EXPECT_EQ(t.odx_points, 500);
}

// A log without contacts still gets its section header, with a count of 0, and the best-distance
// fields stay blank.
TEST_F(LogReader, EmptyLog) {
  Convert({});
  std::vector<std::string> section;
  WriteQsoSection(section);
  EXPECT_EQ(section, std::vector<std::string>{"[QSORecords;0]"});
  EXPECT_EQ(converter.totals.odx_call, "");
  EXPECT_EQ(converter.totals.odx_locator, "");
  EXPECT_EQ(converter.totals.odx_points, 0);
}

// Blanks become zeros and at least three digits remain. A fourth digit survives only if it is no
// leading zero, so "0012" gives 012 but "1234" stays; a fifth is cut. Empty text stays empty
// instead of becoming 000.
TEST_F(LogReader, SerialSentText) {
  const std::pair<std::string, std::string> cases[] = {
      {"   7", "007"}, {"  42", "042"}, {" 123", "123"}, {"1234", "1234"}, {"", ""}, {"0012", "012"}, {"12345", "1234"}};
  for (const auto& [stored, written] : cases) {
    SCOPED_TRACE(stored);
    EXPECT_EQ(SerialText(stored), written);
  }
}

TEST_F(LogReader, SquareAndCountryListsGrowBeyondTheirOldBounds) {
  // 300 squares and 150 countries: every one is counted.
  for (int i = 0; i < 300; ++i) {
    // The four characters repeat, since i = 0 and i = 90 both give AA10. The index appended below
    // keeps the texts apart, as AA100 and AA1090, so NewSquare has to compare more than four
    // characters here.
    const std::string square = std::string(1, static_cast<char>('A' + i / 100)) + "A" + std::to_string(10 + i % 90);
    EXPECT_TRUE(NewSquare(square + std::to_string(i)));
  }
  EXPECT_FALSE(NewSquare(""));
  // Four bytes of 254 count as no square, just like empty text.
  EXPECT_FALSE(NewSquare(std::string(4, static_cast<char>(254))));
  auto code = [](int i) { return std::string{static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26), '0'}; };
  for (int i = 0; i < 150; ++i) EXPECT_TRUE(NewCountry(code(i)));
  EXPECT_FALSE(NewCountry(code(1)));
  EXPECT_FALSE(NewCountry(code(1) + "XYZ"));   // cut to three characters
  EXPECT_FALSE(NewCountry(""));
  EXPECT_EQ(converter.totals.country_count, 150);
  // Still 300: the two refused texts were not added to the list.
  EXPECT_EQ(converter.worked_squares.size(), 300u);
}

// A semicolon or line end inside a text would shift the later fields or break the line, so each
// such character is written as a question mark and the length of the text stays the same.
TEST_F(LogReader, SeparatorsAndControlCharactersNeverSplitAField) {
  EdiQsoRecord record = FreshEdiQsoRecord(1);
  record.call.Set("DL;1\rAB\n");
  // The literal is split because \x1A would otherwise take the following AA as more hex digits.
  // The explicit length 6 keeps the text from ending at the zero byte.
  record.locator.Set(std::string("JO\0\x1A" "AA", 6));
  const std::string line = EdiQsoLine(record);
  EXPECT_EQ(FieldCount(line), 15u);
  EXPECT_EQ(line, ";;DL?1?AB?;;;;;;;JO??AA;0;;;;");
}

TEST_F(LogReader, LongestLinesAreWrittenWhole) {
  Contact c;
  c.serial = 1234;
  c.call = "OK1ABC/9A1XYZP";   // 14 characters
  c.serial_received = "1234";
  c.report_sent = "599";
  c.report_received = "599";
  c.points = 20015;
  Convert({c});
  EXPECT_EQ(converter.lines[0], "261226;1405;OK1ABC/9A1XYZP;1;599;1234;599;1234;;JO50AB;20015;;N;N;");
  // Fourteen semicolons plus 52 characters of text: 6 + 4 + 14 + 1 + 3 + 4 + 3 + 4 + 6 + 5 + 2.
  EXPECT_EQ(converter.lines[0].size(), 66u);
}

// Damaged band logs: every line keeps its fifteen fields and the file passes the check.
TEST_F(LogReader, DamagedBandLogsGiveWellFormedFiles) {
  std::vector<QsoRecord> records;
  // Junk after every text's length.
  QsoRecord junk = MakeQso(Contact{});
  std::memset(&junk, 0xFF, sizeof junk);
  // Only the used characters are copied over a record full of 0xFF, so a reader that looked past a
  // text's length would bring those bytes into the line.
  junk = [&] {
    QsoRecord q;
    std::memset(&q, 0xFF, sizeof q);
    const QsoRecord clean = MakeQso(Contact{});
    auto copy = [](auto& to, const auto& from) {
      to.length = from.length;
      std::memcpy(to.chars, from.chars, from.Length());
    };
    copy(q.serial_sent, clean.serial_sent);
    copy(q.date, clean.date);
    copy(q.time, clean.time);
    copy(q.call, clean.call);
    copy(q.report_sent, clean.report_sent);
    copy(q.report_received, clean.report_received);
    copy(q.serial_received, clean.serial_received);
    copy(q.mode, clean.mode);
    copy(q.locator, clean.locator);
    // The points are a number, not a counted text, so copy cannot carry them and they are set
    // here.
    q.SetPoints(100);
    return q;
  }();
  records.push_back(junk);
  // Length bytes beyond their fields: each text is read as its whole field.
  Contact full;
  // These texts fill their fields, so reading a whole field gives back the same text and the
  // expected line stays plain.
  full.serial = 2;
  full.call = "OK1ABC/9A1XYZP";
  full.report_sent = "599";
  full.report_received = "599";
  full.serial_received = "0002";
  full.locator = "JO60BB";
  QsoRecord long_lengths = MakeQso(full);
  for (uint8_t* length : {&long_lengths.serial_sent.length, &long_lengths.date.length, &long_lengths.time.length,
                          &long_lengths.call.length, &long_lengths.report_sent.length, &long_lengths.report_received.length,
                          &long_lengths.serial_received.length, &long_lengths.mode.length, &long_lengths.locator.length})
    *length = 255;
  records.push_back(long_lengths);
  // With no call there is no country, the default square was worked by the first record, and zero
  // points add the D.
  Contact empty_call;
  empty_call.serial = 3;
  empty_call.call = "";
  empty_call.points = 0;
  records.push_back(MakeQso(empty_call));
  Contact negative;
  negative.serial = 4;
  negative.call = "SP9XYZ";
  negative.locator = "KO00AA";
  // The lowest 16-bit value has to come out with its sign, and the contact still earns its square
  // and country.
  negative.points = -32768;
  records.push_back(MakeQso(negative));
  // The 57 bytes are too few for a record and must not become a fifth line; the header checked
  // below says 4.
  std::string bytes = LogBytes(records) + std::string(57, 'x');   // and a partial record at the end
  h.WriteFile("DAMAGED.144", bytes);

  ASSERT_EQ(Batch("DAMAGED.144", "DAMAGED.EDI"), 0) << message;
  const std::string edi = h.ReadFile("DAMAGED.EDI");
  ExpectValidEdi(edi);
  const std::vector<std::string> lines = CrLfLines(edi);
  ASSERT_GE(lines.size(), 4u);
  // The QSO lines close the file, so they are taken from its end, whatever the length of the
  // header before them.
  const std::vector<std::string> qso(lines.end() - 4, lines.end());
  EXPECT_EQ(qso[0], "261226;1405;DL1ABC;1;59;001;59;001;;JO50AB;100;;N;N;");
  EXPECT_EQ(qso[1], "261226;1405;OK1ABC/9A1XYZP;1;599;002;599;0002;;JO60BB;100;;N;N;");
  EXPECT_EQ(qso[2], "261226;1405;;1;59;003;59;001;;JO50AB;0;;;;D");
  EXPECT_EQ(qso[3], "261226;1405;SP9XYZ;1;59;004;59;001;;KO00AA;-32768;;N;N;");
  EXPECT_EQ(lines[lines.size() - 5], "[QSORecords;4]");
  for (const std::string& line : qso) EXPECT_EQ(FieldCount(line), 15u) << line;
}

}  // namespace
