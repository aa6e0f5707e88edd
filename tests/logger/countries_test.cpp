// The countries worked: counting the log by the country file and the Alt-C
// list in the info panel.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "logger/reports/countries.h"
#include "reports_helpers.h"

namespace {

using reports_test::MakeQso;
using reports_test::ReportsTest;
using reports_test::UseContest;

// A line gives a country code and then its prefixes, each ended by a comma. The commas in the #
// line must not make it a country. The codes stand in another order than the calls below are met,
// so listing in file order would show.
const std::string kCountryFile = "# comment, with, commas,\r\nDL ,DA,DB,DL,\r\nOE ,OE,\r\nOK ,OK,OL,\r\nSP ,SP,SQ,SN,3Z,\r\n";

class CountriesTest : public ReportsTest {
 protected:
  // Alt-C on a log of these calls (a "*" before a call marks it cancelled).
  void ShowFor(const std::vector<std::string>& calls) {
    std::vector<QsoRecord> log;
    for (const std::string& call : calls) {
      QsoRecord q = MakeQso(static_cast<int>(log.size()) + 1, call[0] == '*' ? call.substr(1) : call, "JO60AA",
                            "CW ", 100);
      if (call[0] == '*') q.locator.Set(CancelledMark());
      log.push_back(q);
    }
    Run([log] {
      UseContest(log);
      core.entry_row = 3;
      LogWindowCurrent();
      // Column 8, row 3 of the log window is column 9, row 12 of the screen, which the tests
      // expect again after the list is drawn.
      pc::GotoXY(8, 3);
      ShowCountriesWorked();
    });
  }

  std::string InfoRow(int row) const { return h.Text(1, 18 + row, 61); }
};

// OE/DL1ABC counts for OE by the prefix before the stroke, and DL1ABC/P for DL. W1AW matches no
// country and OK1ABC is cancelled, so neither is listed. DB0XYZ adds to DL, 3Z9X to SP and OE3ABC
// to OE, giving 2, 2 and 1.
TEST_F(CountriesTest, ListsEachCountryInTheOrderFirstMetWithItsCount) {
  h.WriteFile("EU_CTY.DAT", kCountryFile);
  ShowFor({"OE/DL1ABC", "DL1ABC/P", "W1AW", "*OK1ABC", "DB0XYZ", "3Z9X", "OE3ABC"});
  ASSERT_FALSE(h.Running()) << h.RunErrorReport();
  EXPECT_EQ(InfoRow(1), "(OE   2)  (DL   2)  (SP   1)                                 ");
  EXPECT_EQ(InfoRow(2), std::string(61, ' '));
  EXPECT_EQ(h.Attr(1, 19), 0x2F);  // the log window's white on green
  ASSERT_EQ(reports.worked_countries.size(), 3u);
  // Back in the log window, the cursor where it stood; the table is released.
  EXPECT_EQ(h.CursorColumn(), 9);
  EXPECT_EQ(h.CursorRow(), 12);
  EXPECT_FALSE(reports.country_table_loaded);
}

TEST_F(CountriesTest, WithoutTheCountryFileNothingIsShown) {
  ShowFor({"DL1ABC"});
  EXPECT_EQ(InfoRow(1), std::string(61, ' '));
  // Not the list's 0x2F: the panel was not even painted.
  EXPECT_EQ(h.Attr(1, 19), 0x07);
  EXPECT_TRUE(reports.worked_countries.empty());
  EXPECT_EQ(h.CursorRow(), 12);
}

TEST_F(CountriesTest, MoreCountriesThanTheWindowHoldsAreAllCounted) {
  std::string file;
  std::vector<std::string> calls;
  for (int n = 0; n < 50; ++n) {
    // n runs through A0 to E9, so the 50 prefixes differ. An entry is ten columns wide and six
    // fill a row; the 42nd, n = 41, is E1X at offset 50 of row 7. The extra A0XYZ raises the first
    // count to 2.
    std::string prefix = std::string(1, static_cast<char>('A' + n / 10)) + std::to_string(n % 10);
    file += prefix + "X," + prefix + ",\r\n";
    calls.push_back(prefix + "ABC");
  }
  calls.push_back("A0XYZ");
  h.WriteFile("EU_CTY.DAT", file);
  ShowFor(calls);
  ASSERT_EQ(reports.worked_countries.size(), 50u);
  EXPECT_EQ(reports.worked_countries[0].count, 2u);
  EXPECT_EQ(InfoRow(1).substr(0, 20), "(A0X  2)  (A1X  1)  ");
  // Seven rows of six: the 42nd is the last shown, nothing scrolled away.
  EXPECT_EQ(InfoRow(7).substr(50, 10), "(E1X  1)  ");
  EXPECT_EQ(InfoRow(1).substr(50, 10), "(A5X  1)  ");
}

TEST_F(CountriesTest, ControlBytesOfACodeShowAsBlanks) {
  // Written out raw, the carriage return would move the cursor and the bell would sound the
  // speaker, hence the check for speaker events.
  h.WriteFile("EU_CTY.DAT", "D\r\a,DL,\r\n");
  ShowFor({"DL1ABC"});
  EXPECT_EQ(InfoRow(1).substr(0, 10), "(D    1)  ");
  EXPECT_TRUE(h.SpeakerEvents().empty());
}

// A code is cut to three characters before it is compared, so DLX1 and DLX share one entry with
// count 2.
TEST_F(CountriesTest, CountCountryCutsTheCodeAndIgnoresNoCountry) {
  Run([] {
    CountCountry("");
    CountCountry("DLX1");
    CountCountry("DLX");
    CountCountry("OE");
  });
  ASSERT_EQ(reports.worked_countries.size(), 2u);
  EXPECT_EQ(reports.worked_countries[0].code, "DLX");
  EXPECT_EQ(reports.worked_countries[0].count, 2u);
  EXPECT_EQ(reports.worked_countries[1].code, "OE");
}

TEST_F(CountriesTest, ReadErrorIsShownAndTheLoggerGoesOn) {
  h.WriteFile("EU_CTY.DAT", kCountryFile);
  // The first read of the run fails, so no country is counted; the exit code 0 shows that the
  // error did not end the program.
  h.FailFileOp("read", 1, EIO);
  ShowFor({"DL1ABC"});
  EXPECT_EQ(h.ExitCode(), 0) << h.RunErrorReport();
  EXPECT_EQ(h.RowText(20).substr(13), " READ ERROR 100 ON EU_CTY.DAT");
  EXPECT_TRUE(reports.worked_countries.empty());
}

}  // namespace
