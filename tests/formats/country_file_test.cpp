// EU_CTY.DAT: the prefix rules, the line handling, the capacity and the lookup.
#include "formats/country_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/harness.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Parses country file text into code and prefix pairs, then looks up calls in the table and in the
// index built from it. Entries flattens a table so that a whole parse compares with one literal
// list, order included. Order matters: for equal prefixes the earlier entry decides. The last
// tests load the file through the harness, where success and a failed read must leave the table in
// a known state.
Pairs Entries(const CountryTable& table) {
  Pairs pairs;
  for (const CountryEntry& e : table.entries) pairs.emplace_back(e.code, e.prefix);
  return pairs;
}

TEST(CountryFile, PrefixRules) {
  struct Case {
    const char* name;
    std::string bytes;
    Pairs expected;
  };
  // The code is the first three characters and the prefixes start after the first comma. A prefix
  // is stored when its comma arrives, so text after the last comma waits for the next line and
  // takes that line's code: SN, then 1, gives SN1 under OK. Four characters are kept, which turns
  // HB9 plus HB into HB9H.
  const Case cases[] = {
      {"natural lines", "DL ,DA,DB,DL,\r\nOE ,OE,\r\n", {{"DL ", "DA"}, {"DL ", "DB"}, {"DL ", "DL"}, {"OE ", "OE"}}},
      {"LF alone and no final line end", "DL ,DL,\nOE ,OE,", {{"DL ", "DL"}, {"OE ", "OE"}}},
      {"comment with commas stores nothing", "# a,b,c,\r\nI  ,I,\r\n", {{"I  ", "I"}}},
      {"blanks are ignored", "F  , F , T K ,\r\n", {{"F  ", "F"}, {"F  ", "TK"}}},
      {"five characters keep four", "UA ,UA1AB,R,\r\n", {{"UA ", "UA1A"}, {"UA ", "R"}}},
      {"first comma last stores nothing", "XX ,\r\nG  ,G,\r\n", {{"G  ", "G"}}},
      {"tail after the last comma joins the next line's first prefix", "SP ,SP,SN\r\nOK ,1,OK,\r\n",
       {{"SP ", "SP"}, {"OK ", "SN1"}, {"OK ", "OK"}}},
      {"a line without comma is carried whole", "HB9\r\nHB ,HB,\r\n", {{"HB ", "HB9H"}}},
      {"code is the first three characters whatever they are", "O,OE,\r\nLX,LX,\r\n",
       {{"O,O", "OE"}, {"LX,", "LX"}}},
      {"an empty prefix is stored but never matches", "YU ,,YU,\r\n", {{"YU ", ""}, {"YU ", "YU"}}},
      {"bytes 0, 26 and 255 are ordinary", std::string("Z\0\x1A,A\x1A\xFF,\0,\r\n", 13),
       {{std::string("Z\0\x1A", 3), "A\x1A\xFF"}, {std::string("Z\0\x1A", 3), std::string(1, '\0')}}},
      {"empty file", "", {}},
      {"only line ends", "\r\n\r\n\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Entries(ParseCountryTable(c.bytes)), c.expected);
  }
}

TEST(CountryFile, LongLineIsReadAsItsFirst255Characters) {
  // 126 prefixes of one letter fill 252 characters after "AB ,"; the line is
  // cut at 255, so the 126th prefix loses its comma and joins the next line.
  std::string line = "AB ,";
  for (int i = 0; i < 130; ++i) line += "Q,";
  // "AB ," and 125 times "Q," make 254 characters, so the 255th is a Q without its comma. It joins
  // the C of the next line as QC, under the code CD.
  CountryTable table = ParseCountryTable(line + "\r\nCD ,C,\r\n");
  ASSERT_EQ(table.entries.size(), 126u);
  EXPECT_EQ(table.entries[124].prefix, "Q");
  EXPECT_EQ(table.entries[125].code, "CD ");
  EXPECT_EQ(table.entries[125].prefix, "QC");
}

TEST(CountryFile, CapacityIsNeverExceeded) {
  // Reading stops before a line once 599 entries stand; a long line may still
  // reach 600, and what lies beyond is dropped.
  std::string bytes;
  for (int i = 0; i < 598; ++i) bytes += "AA ,A" + std::to_string(i % 100) + ",\r\n";
  // 598 entries stand, so this line is still read: B1 and B2 fill places 599 and 600, the other
  // three are dropped, and the CC line is not begun.
  bytes += "BB ,B1,B2,B3,B4,B5,\r\nCC ,C1,\r\n";
  CountryTable table = ParseCountryTable(bytes);
  ASSERT_EQ(table.entries.size(), kCountryTableCapacity);
  EXPECT_EQ(table.entries.back().prefix, "B2");

  std::string exact;
  for (int i = 0; i < 599; ++i) exact += "AA ,A,\r\n";
  exact += "CC ,C1,\r\n";
  // With 599 entries reached at a line's end, reading stops one short of the capacity.
  EXPECT_EQ(ParseCountryTable(exact).entries.size(), 599u);
}

TEST(CountryFile, LongestListedPrefixDecides) {
  // DL is listed under two codes and DL1 under a third, so both the length rule and the order rule
  // get tested.
  CountryTable table = ParseCountryTable("DL ,DA,DB,DL,\r\nOE ,OE,\r\nXA ,DL1,\r\nZZ ,DL,\r\nLST,9A,\r\n");
  struct Case {
    const char* call;
    const char* code;
  };
  // Matching runs from the start of the call and a slash has no special meaning, so OE/DL2XY
  // belongs to OE. A call shorter than the prefixes, such as D, finds nothing.
  const Case cases[] = {
      {"DL1ABC", "XA "},        // a longer prefix wins over a shorter one listed first
      {"DL2XY", "DL "},         // a prefix listed twice: its first line
      {"DL2XY/P", "DL "},
      {"OE/DL2XY", "OE "},
      {"DB0XYZ", "DL "},
      {"GM3ABC", ""},           // first character matches nothing
      {"", ""},
      {"9A1AA", "LST"},         // the last entry of the file
      {"D", ""},
      {"DL1ABCDEFGHIJKLMN", "XA "},
  };
  // The index must give the same answers as the plain table, so each call is asked of both.
  const CountryIndex index = IndexCountryTable(table);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(CountryOf(table, c.call), c.code);
    EXPECT_EQ(CountryOf(index, c.call), c.code);
  }
  EXPECT_EQ(CountryOf(CountryTable{}, "DL1ABC"), "");
  EXPECT_EQ(CountryOf(CountryIndex{}, "DL1ABC"), "");
}

TEST(CountryFile, OnlyTheFirst14CharactersOfTheCallCount) {
  CountryTable table;
  // Set directly, because parsing would cut these prefixes to four characters. The first has 15
  // letters and cannot match once the call is cut to 14, so the 14-letter one wins over the single
  // A.
  table.entries = {{"LNG", "ABCDEFGHIJKLMNO"}, {"SHR", "ABCDEFGHIJKLMN"}, {"ONE", "A"}};
  EXPECT_EQ(CountryOf(table, "ABCDEFGHIJKLMNOP"), "SHR");
  EXPECT_EQ(CountryOf(IndexCountryTable(table), "ABCDEFGHIJKLMNOP"), "SHR");
}

// Runs as the harness's program and hands the result out by reference, since its return value is
// only the exit code.
int LoadBody(CountryTable& table, bool& ok) {
  ok = LoadCountryTable(table);
  return 0;
}

TEST(CountryFile, LoadReadsTheFileOfTheWorkingDirectory) {
  pc::harness::Harness h;
  h.WriteFile("eu_cty.dat", "DL ,DL,\r\nOE ,OE,\r\n");
  CountryTable table;
  // The old entry must be gone afterwards: loading replaces the table and does not append.
  table.entries = {{"OLD", "X"}};
  bool ok = false;
  h.Start([&](int, char**) { return LoadBody(table, ok); }, {"load"});
  ASSERT_FALSE(h.Running());
  EXPECT_TRUE(ok);
  EXPECT_EQ(Entries(table), (Pairs{{"DL ", "DL"}, {"OE ", "OE"}}));
}

TEST(CountryFile, LoadFailsOnAMissingFileAndAReadError) {
  {
    pc::harness::Harness h;
    CountryTable table;
    // Starts as true, so that the false expected below can only come from the load.
    bool ok = true;
    h.Start([&](int, char**) { return LoadBody(table, ok); }, {"load"});
    EXPECT_FALSE(ok);
    EXPECT_TRUE(table.entries.empty());
  }
  {
    pc::harness::Harness h;
    h.WriteFile(kCountryFileName, "DL ,DL,\r\n");
    // The file exists and holds a good line, but its first read fails with EIO; this has to count
    // as a failure and leave no entries.
    h.FailFileOp("read", 1, EIO);
    CountryTable table;
    bool ok = true;
    h.Start([&](int, char**) { return LoadBody(table, ok); }, {"load"});
    EXPECT_FALSE(ok);
    EXPECT_TRUE(table.entries.empty());
  }
}

}  // namespace
