// The contest report: totals by mode, the squares and countries blocks and
// the top ten, read back from the file the PRINTLOG command writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/cw/cw_state.h"
#include "logger/reports/contest_report.h"
#include "logger/reports/print_log.h"
#include "reports_helpers.h"

namespace {

using reports_test::Lines;
using reports_test::MakeQso;
using reports_test::ReportsTest;
using reports_test::UseContest;

// Report goes through PRINTLOG and its dialog and reads the written file back, so it also covers
// the file name and the writing; ReportTwice takes the text straight from ContestReportText.
class ContestReportTest : public ReportsTest {
 protected:
  // PRINTLOG on the log, the dialog filled in; the report's lines.
  std::vector<std::string> Report(const std::vector<QsoRecord>& log, int band = 2) {
    // log and band are captured by value, as the body is still waiting at the print dialog when
    // Run returns.
    Run([log, band] {
      UseContest(log, band);
      // The sum, 71005, does not fit in 16 bits, so a time that long must survive until the report
      // shows it as WKD TIME 01:05.
      cw.operating_time = 65535 + 5 * 1094;  // 1 h 5 min
      LogWindowCurrent();
      PrintLogAndReport();
    });
    FillPrintDialog();
    // The file is read only after the program has ended. ASSERT can't be used here, as the
    // function returns a value.
    EXPECT_FALSE(h.Running()) << h.RunErrorReport();
    return Lines(h.ReadFile("TEST.RE" + std::to_string(band)));
  }

  // The report of the log as ContestReportText makes it, twice in one run.
  void ReportTwice(const std::vector<QsoRecord>& log, std::string& first, std::string& second) {
    Run([&] {
      UseContest(log);
      first = ContestReportText();
      second = ContestReportText();
    });
  }
};

// Returns the lines under a title up to the next empty line. The title must equal the whole line,
// its four leading blanks included. A missing title gives an empty block, the same as a title with
// nothing under it.
std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& title) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != title) continue;
    std::vector<std::string> block;
    // i + 2 steps over the title and the dashes under it.
    for (size_t j = i + 2; j < lines.size() && !lines[j].empty(); ++j) block.push_back(lines[j]);
    return block;
  }
  return {};
}

// Relies on the top ten being the last block of the report: it takes all that follows the title
// and its dashes except the final line, the closing row of equals signs.
std::vector<std::string> TopTen(const std::vector<std::string>& lines) {
  std::vector<std::string> top;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "    TOP_10 by DISTANCE :")
      for (size_t j = i + 2; j + 1 < lines.size(); ++j) top.push_back(lines[j]);
  return top;
}

QsoRecord Ssb(int n, const std::string& call, const std::string& locator, int16_t km) {
  return MakeQso(n, call, locator, "SSB", km);
}
// The mode is three characters wide, so CW carries a trailing blank.
QsoRecord Cw(int n, const std::string& call, const std::string& locator, int16_t km) {
  return MakeQso(n, call, locator, "CW ", km);
}

// The score is 300 + 450 + 120 + 450 = 1320. The cancelled contact is left out of TOTAL QSO (4)
// and of the mode counts (3 CW, 1 SSB). The two contacts of 450 km keep their log order in the top
// ten.
TEST_F(ContestReportTest, WholeReportOfASmallLog) {
  h.WriteFile("EU_CTY.DAT", "OK ,OK,OL,\r\nDL ,DL,DA,\r\nOE ,OE,\r\n");
  QsoRecord cancelled = Ssb(4, "DL2DD", "JN59AA", 0);
  // The mark in the locator is what cancels the contact; its call and number stay as they were.
  cancelled.locator.Set(CancelledMark());
  const std::vector<std::string> lines =
      Report({Cw(1, "OK1AA", "JO60AA", 300), Ssb(2, "OK2BB", "JO70AA", 450), Cw(3, "DL1CC", "JN58TD", 120), cancelled,
              Cw(5, "OE1EE", "JN88AA", 450)});
  const std::string rule = "    " + std::string(72, '-');
  const std::vector<std::string> expected = {
      "    C O N T E S T   -    VHF CONTEST",
      "    CONTEST DATE    -    23-12-26 -> 23-12-26",
      "    CALL            -    OK1QK",
      "    LOCATOR         -    JO59JJ",
      "    BAND            -     144 MHz",
      "    OPERATOR(s)     -    OPERATOR",
      "    HOME ADR        -    HOME",
      "    PORTABLE ADRESS -    PORTABLE",
      "    ASL             -    250 m",
      "    CLASS           -    SINGLE-OP",
      "    TOTAL QSO       -    4",
      "    TOTAT SCORE     -    1320",
      rule,
      "    CW(Qso)    -    3         SSB(Qso)  -    1",
      "    WKD(Loc)   -    4         ODX (km)  -   450",
      "    km/QSO     -   264.0      WKD TIME  -  01:05",  // 1320 km over all 5 contacts
      "    COUNTRIES  -    3",
      rule,
      "    TX     :  TX-1  100 W OUTP.",
      "    RX     :  RX-1",
      "    ANT    :  4X17",
      "    SOFT   :  QUOKLOG ver 5.45",
      "    " + std::string(72, '='),
      "",
      "    LOCATORS WKD :",
      "    --------------",
      "    JO60 =   1; JO70 =   1; JN58 =   1; JN88 =   1; ",
      "",
      "    COUNTRIES WKD :",
      "    --------------",
      "    OK  -   2;   DL  -   1;   OE  -   1;   ",  // the cancelled DL contact is not counted
      "",
      "    TOP_10 by DISTANCE :",
      "    ---------------------",
      "     1 1200 OK2BB         59  002  59  001 SSB JO70AA  450 km",
      "     2 1200 OE1EE         599 005  599 001 CW  JN88AA  450 km",
      "     3 1200 OK1AA         599 001  599 001 CW  JO60AA  300 km",
      "     4 1200 DL1CC         599 003  599 001 CW  JN58TD  120 km",
      "    " + std::string(71, '='),
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  EXPECT_EQ(h.Text(9, 10, 10), "100.0% REP");  // no tenth contact: the walk went down to 2 km
}

TEST_F(ContestReportTest, TopTenLongestFirstTiesInLogOrderWithinTwoTo5000Km) {
  std::vector<QsoRecord> log;
  // Contacts 8 (6000 km) and 11 (1 km) fall outside the range. Nine others lie above 412 km, so of
  // the four contacts at 412 km (1, 3, 7 and 14) only the first in the log gets the tenth place.
  // The walk down from 5000 km has then done 4588 steps, about 91.8 percent.
  const int16_t km[] = {412, 900, 412, 1500, 700, 900, 412, 6000, 413, 800, 1, 2000, 450, 412, 600};
  for (int n = 1; n <= 15; ++n) log.push_back(Cw(n, "OK" + std::to_string(n) + "AA", "JO60AA", km[n - 1]));
  const std::vector<std::string> lines = Report(log);
  std::vector<std::string> calls;
  // Columns 4 and 5 of a line hold the rank and columns 12 to 17 the call, padded with blanks when
  // shorter.
  for (const std::string& line : TopTen(lines)) calls.push_back(line.substr(4, 2) + line.substr(12, 6));
  const std::vector<std::string> expected = {" 1OK12AA", " 2OK4AA ", " 3OK2AA ", " 4OK6AA ", " 5OK10AA",
                                             " 6OK5AA ", " 7OK15AA", " 8OK13AA", " 9OK9AA ", "10OK1AA "};
  EXPECT_EQ(calls, expected);
  // The 6000 km contact is not listed but is the best distance.
  EXPECT_EQ(lines[14], "    WKD(Loc)   -    1         ODX (km)  -  6000");
  // The walk stopped at 412 km, where the tenth contact was found.
  EXPECT_EQ(h.Text(9, 10, 9), "91.8% REP");
}

TEST_F(ContestReportTest, SquaresBlockHoldsSixSquaresALineWithTheirCounts) {
  // Eight contacts but seven squares: JO60AA and JO60XX share their first four characters, so JO60
  // counts 2 and JO66 starts a second line.
  const char* locators[] = {"JO60AA", "JO61AA", "JO62AA", "JO63AA", "JO64AA", "JO65AA", "JO66AA", "JO60XX"};
  std::vector<QsoRecord> log;
  for (int n = 1; n <= 8; ++n) log.push_back(Cw(n, "OK1AA", locators[n - 1], 100));
  const std::vector<std::string> squares = Block(Report(log), "    LOCATORS WKD :");
  const std::vector<std::string> expected = {
      "    JO60 =   2; JO61 =   1; JO62 =   1; JO63 =   1; JO64 =   1; JO65 =   1; ", "    JO66 =   1; "};
  EXPECT_EQ(squares, expected);
}

TEST_F(ContestReportTest, CountsAreNotWrappedAndTheSameOnASecondReport) {
  std::vector<QsoRecord> log;
  // 256 contacts in one square would show as 0 in an 8-bit counter; the other 44 go to JO70.
  // Counts kept from the first report would double to 512 and 88 in the second.
  for (int n = 1; n <= 300; ++n) log.push_back(Cw(n, "OK1AA", n <= 256 ? "JO60AA" : "JO70AA", 100));
  std::string first, second;
  ReportTwice(log, first, second);
  EXPECT_EQ(first, second);
  const std::vector<std::string> squares = Block(Lines(first), "    LOCATORS WKD :");
  EXPECT_EQ(squares, std::vector<std::string>{"    JO60 = 256; JO70 =  44; "});
}

TEST_F(ContestReportTest, WithoutTheCountryFileTheCountriesAreLeftOut) {
  const std::vector<std::string> lines = Report({Cw(1, "OK1AA", "JO60AA", 100)});
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("COUNTRIES"), std::string::npos) << line;
  }
  // Index 16 is where the COUNTRIES line stands in a full report; without it the rule moves up.
  EXPECT_EQ(lines[16], "    " + std::string(72, '-'));
}

TEST_F(ContestReportTest, BandLineGivesTheBandsFrequency) {
  // The frequency is right-aligned in four columns, so the five digits of 10368 push MHz one
  // column to the right.
  struct Case {
    int band;
    const char* line;
  } cases[] = {{1, "    BAND            -      50 MHz"}, {8, "    BAND            -    10368 MHz"},
               {4, "    BAND            -    1296 MHz"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    std::string text;
    // Each case runs the program afresh in a harness of its own.
    pc::harness::Harness h2;
    h2.Start(
        [&](int, char**) {
          UseContest({Cw(1, "OK1AA", "JO60AA", 100)}, c.band);
          text = ContestReportText();
          return 0;
        },
        {"quokalog"});
    ASSERT_GT(Lines(text).size(), 5u);
    EXPECT_EQ(Lines(text)[4], c.line);
  }
}

}  // namespace
