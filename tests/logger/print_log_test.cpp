// The print log: the dialog, the cover sheet and the numbered pages, read back
// line by line from the file, and the PRINTLOG command's status lines.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "logger/reports/print_log.h"
#include "reports_helpers.h"

namespace {

using reports_test::Lines;
using reports_test::MakeQso;
using reports_test::ReportsTest;
using reports_test::UseContest;

// Contact n is OKnAB with 100 points, all in square JO60AA, so the expected sum is 100 times the
// count and the cover sheet reports one locator square.
std::vector<QsoRecord> Contacts(int count) {
  std::vector<QsoRecord> log;
  for (int n = 1; n <= count; ++n) log.push_back(MakeQso(n, "OK" + std::to_string(n) + "AB", "JO60AA", "CW ", 100));
  return log;
}

// Indented by two blanks; the rules on the cover sheet have the same 68 dashes after three.
const std::string kPageRule = "  " + std::string(68, '-');
const std::string kColumns = "   Nr    DATE     UTC MO    CALL          Rs  NRs Rr  NRr  LOC  POINTS";

// Starts the print in the harness, fills in its dialog and takes the written file apart.
// StartPrintLog comes first and leaves the dialog waiting, FillDialog answers it, and after that
// the print file can be read.
class PrintLogTest : public ReportsTest {
 protected:
  void StartPrintLog(const std::vector<QsoRecord>& log, int band = 2) {
    // The log and band are captured by value because the program is still waiting in the dialog
    // after this function has returned and its arguments may be gone.
    Run([log, band] {
      UseContest(log, band);
      LogWindowCurrent();
      PrintLogAndReport();
    });
  }

  // After the lines per page come six answers in dialog order: title, transmitter, power,
  // receiver, antenna and height, each of which turns up on the cover sheet.
  void FillDialog(const std::string& lines_per_page = "30", const std::vector<std::string>& fields = {
                                                                  "VHF CONTEST", "TX-1", "100", "RX-1", "4X17", "250"}) {
    FillPrintDialog(lines_per_page, fields);
  }

  // The log pages: everything after the cover sheet's form feed and its empty line.
  std::vector<std::string> Pages(const std::vector<std::string>& lines) const {
    // Stops at the first form feed, the one ending the cover sheet. Skipping two lines makes index
    // 0 the first header line; form feeds between log pages stay in the result.
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == "\f") return std::vector<std::string>(lines.begin() + static_cast<long>(i) + 2, lines.end());
    ADD_FAILURE() << "no cover sheet";
    return {};
  }
};

// Five lines, so the first contact of a page is five after its header begins. The label gets "Hz"
// appended, 144M becoming 144MHz, and numbering starts at 2 because the cover sheet is page 1.
std::vector<std::string> PageHeader(int page, const std::string& label = "144M") {
  return {"   BAND : " + label + "Hz               PAGE : " + std::to_string(page), "", "", kColumns, kPageRule};
}

// The sum is right-aligned in five places, 2500 getting one blank and 0 getting four. The size
// test keeps the unsigned subtraction from wrapping when the number is longer.
std::vector<std::string> PageEnd(int sum) {
  std::string text = std::to_string(sum);
  return {kPageRule, "                                                    This page :  " +
                         std::string(text.size() < 5 ? 5 - text.size() : 0, ' ') + text};
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

TEST_F(PrintLogTest, TwentyFiveContactsGiveTheCoverSheetAndOnePage) {
  std::vector<QsoRecord> log = Contacts(25);
  // Dates are stored as day, month, year: 241226 prints as 24-12-26. The cover sheet takes the
  // first and last contact as they stand in the log without sorting, hence "25-12-26 til
  // 24-12-26".
  log[24].date.Set("241226");  // the last contact in log order gives the second date
  log[0].date.Set("251226");   // the first one the first, though it is the latest
  StartPrintLog(log);
  EXPECT_TRUE(Shows(" CONTEST  LOG  PRINTING 144MHZ "));
  FillDialog();
  // The dialog may have ended the program by now; anything but a normal exit shows its error
  // report here, before the file is compared.
  ASSERT_TRUE(h.Running() || h.ExitCode() == 0) << h.RunErrorReport();

  const std::vector<std::string> cover = {
      "", "", "", "",
      "        VHF CONTEST",
      "   " + std::string(68, '-'),
      "        CONTEST MANAGER",
      "", "",
      "    Call sign...................        Locator........................",
      "",
      "    Section  ...................        Claimed score..................",
      "",
      "    Number of contacts...............   Correction.....................",
      "",
      "                                        Final score....................",
      "",
      "   " + std::string(68, '-'),
      "", "", "", "",
      "   CONTEST PARTICIPANT",
      "",
      "   Contest date: 25-12-26 til 24-12-26   Call sign used: OK1QK",
      "   Locator: JO59JJ",
      "",
      "   Location of station: ",
      "   Portable:  PORTABLE",
      "",
      "   Section:  SINGLE-OP",
      "",
      "   Band:     144MHz",
      "",
      "   Name first operator: OPERATOR     Call sign:",
      "",
      "   Adress: HOME",
      "",
      "   Other operators:",
      "",
      "   Station",
      "  =========",
      "   TX         : TX-1" + std::string(31, ' ') + "  Power: 100 W",
      "   RX         : RX-1" + std::string(31, ' '),
      "   Antenna(s) : 4X17" + std::string(31, ' ') + "  Height: 250 m (asl)",
      "   Software   : QUOKLOG 5.45",
      "",
      "   Claimed score:    2500            Best DX  : 100 km",
      "   Numbers of Contacts:   25         Countries:  0   LOC SQR: 1",
      "", "", "",
      "   Declaration:",
      "",
      "   I  herby  certify  that  this  station  was  operated within the rules",
      "   and  spirit of the contest  and within  the terms of the license.",
      "", "",
      "   Date: 23-12-2026       Signature (first operator) .......................",
      "\f",
      "",
  };
  std::vector<std::string> expected = cover;
  Append(expected, PageHeader(2));
  for (int n = 1; n <= 25; ++n) {
    // The number is right-aligned in four places, the call padded to 13, and the sent serial is
    // the same number with leading zeros, so contact 7 gives 007. The received serial is 001
    // throughout.
    std::string nr = std::to_string(n);
    std::string call = "OK" + nr + "AB";
    std::string date = n == 1 ? "25-12-26" : n == 25 ? "24-12-26" : "23-12-26";
    expected.push_back(" " + std::string(4 - nr.size(), ' ') + nr + "  " + date + "  1200 CW   " + call +
                       std::string(13 - call.size(), ' ') + " 599 " + std::string(3 - nr.size(), '0') + nr +
                       " 599 001 JO60AA   100");
  }
  Append(expected, PageEnd(2500));

  const std::vector<std::string> lines = Lines(h.ReadFile("TEST.2M"));
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;

  // The print file is reported first and the band report, TEST.RE2, on the row below.
  EXPECT_EQ(h.Text(14, 19, 30), " CONTEST LOG OK    -> TEST.2M ");
  EXPECT_EQ(h.Text(14, 20, 30), " 2M REPORT CREATED -> TEST.RE2");
  EXPECT_TRUE(h.FileExists("TEST.RE2"));
}

TEST_F(PrintLogTest, SixtyContactsGiveTwoFullPagesAndAFinalPageOfOnlyItsFrame) {
  StartPrintLog(Contacts(60));
  FillDialog("30");
  const std::vector<std::string> pages = Pages(Lines(h.ReadFile("TEST.2M")));
  std::vector<std::string> expected;
  // Contacts 1 to 30 fill page 2 and 31 to 60 page 3. A full page is closed with its sum, a form
  // feed and an empty line straight away, so page 4 is begun although no contact is left for it.
  for (int page = 2; page <= 3; ++page) {
    Append(expected, PageHeader(page));
    // Copies the printed line at the same position into the expected list, so the comparison
    // covers the frame around the contacts. The lines themselves are sampled after it.
    for (int n = (page - 2) * 30 + 1; n <= (page - 1) * 30; ++n) expected.push_back(pages.at(expected.size()));
    Append(expected, PageEnd(3000));
    expected.push_back("\f");
    expected.emplace_back();
  }
  Append(expected, PageHeader(4));
  Append(expected, PageEnd(0));
  EXPECT_EQ(pages, expected);
  // The contact lines in between are the contacts in order.
  EXPECT_EQ(pages.at(5).substr(0, 5), "    1");
  EXPECT_EQ(pages.at(5 + 29).substr(0, 5), "   30");
  EXPECT_EQ(pages.at(5 + 30 + 2 + 2 + 5).substr(0, 5), "   31");
}

TEST_F(PrintLogTest, EmptyLogLeavesTheDatesBlankAndPageTwoHoldsOnlyItsHeader) {
  StartPrintLog({});
  FillDialog();
  const std::vector<std::string> lines = Lines(h.ReadFile("TEST.2M"));
  ASSERT_GT(lines.size(), 30u);
  EXPECT_EQ(lines[24], "   Contest date:          til            Call sign used: OK1QK");
  // No rule and no sum follow the header, unlike the last page after 60 contacts, which ends with
  // a sum of 0.
  EXPECT_EQ(Pages(lines), PageHeader(2));
  EXPECT_EQ(h.Text(14, 19, 30), " CONTEST LOG OK    -> TEST.2M ");
  EXPECT_EQ(h.RowText(20).substr(13), " 2M LOG IS EMPTY - NOTHING TO DO!");
  // The print file is written even for an empty log, but the report is not.
  EXPECT_FALSE(h.FileExists("TEST.RE2"));
}

TEST_F(PrintLogTest, LinesPerPageTakesOnlyThirtyToSeventy) {
  StartPrintLog(Contacts(50));
  // One below the lower limit. The other dialog answers are given as well, and the dialog stays
  // open asking for this number again.
  FillDialog("29");
  ASSERT_TRUE(Shows("Lines  /  page"));
  for (const char* wrong : {"71", "AB", "", "4 5"}) {
    SCOPED_TRACE(wrong);
    h.Type(wrong);
    h.Key(key::kEnter);
    ASSERT_FALSE(h.FileExists("TEST.2M"));
    EXPECT_EQ(h.Text(38, 21, 3), "   ");  // the field is cleared for the next try
  }
  h.Type("45");
  h.Key(key::kEnter);
  const std::vector<std::string> pages = Pages(Lines(h.ReadFile("TEST.2M")));
  // The first page takes 5 + 45 + 2 = 52 lines, so its form feed is at index 52 and the list must
  // be longer than that.
  ASSERT_GT(pages.size(), 52u);
  EXPECT_EQ(pages[5 + 44].substr(0, 5), "   45");
  EXPECT_EQ(pages[5 + 45], kPageRule);
  EXPECT_EQ(pages[5 + 47], "\f");
}

TEST_F(PrintLogTest, ContactLinesShowTheNumberCancelledContactsAndLongCalls) {
  std::vector<QsoRecord> log = Contacts(8);
  // A contact counts as cancelled by the mark in its locator field; the points are set to 0
  // separately.
  log[2].locator.Set(CancelledMark());
  log[2].SetPoints(0);
  log[4].call.Set("OK1ABC/P/MM/12");  // 14 characters
  log[5].mode.Set("SSB");
  log[5].report_sent.Set("59 ");
  log[5].report_received.Set("59 ");
  log[5].SetPoints(-3);
  StartPrintLog(log);
  FillDialog();
  const std::vector<std::string> pages = Pages(Lines(h.ReadFile("TEST.2M")));
  // All eight contacts get a line, the cancelled one included.
  ASSERT_EQ(pages.size(), 5u + 8u + 2u);
  EXPECT_EQ(pages[5 + 2], "    3  23-12-26  1200 CW   OK3AB         599 003 599 001 CANCELLED!");
  // The call is one longer than its 13 places. It is printed whole and pushes the rest of the line
  // one column to the right.
  EXPECT_EQ(pages[5 + 4], "    5  23-12-26  1200 CW   OK1ABC/P/MM/12 599 005 599 001 JO60AA   100");
  EXPECT_EQ(pages[5 + 5], "    6  23-12-26  1200 SSB  OK6AB         59  006 59  001 JO60AA    -3");
  EXPECT_EQ(pages[5 + 6], "    7  23-12-26  1200 CW   OK7AB         599 007 599 001 JO60AA   100");
  // Six contacts at 100, the cancelled one at 0 and one at -3 make 597, so negative points are
  // subtracted from the page sum.
  EXPECT_EQ(pages.back(), "                                                    This page :    597");
}

TEST_F(PrintLogTest, BandFourNamesTheWindowAndTheFileByItsPrintExtension) {
  StartPrintLog(Contacts(1), 4);
  EXPECT_TRUE(Shows(" CONTEST  LOG  PRINTING 1.2GHZ "));
  FillDialog();
  ASSERT_TRUE(h.FileExists("TEST.23C"));
  const std::vector<std::string> lines = Lines(h.ReadFile("TEST.23C"));
  EXPECT_EQ(lines[32], "   Band:     1.2GHz");
  EXPECT_EQ(Pages(lines)[0], "   BAND : 1.2GHz               PAGE : 2");
  const char* extensions[] = {"6M", "2M", "70C", "23C", "13C", "8C", "5C", "3C"};
  const char* labels[] = {"50M", "144M", "432M", "1.2G", "2.3G", "3.4G", "5.6G", "10 G"};
  // Bands count from 1 and the tables from 0.
  for (int band = 1; band <= 8; ++band) {
    EXPECT_EQ(PrintExtension(band), extensions[band - 1]);
    EXPECT_EQ(PrintBandLabel(band), labels[band - 1]);
  }
}

TEST_F(PrintLogTest, DialogInputIsCutToItsFields) {
  StartPrintLog(Contacts(1));
  const std::string longer(40, 'X');
  // Every answer is longer than its field. Texts stop at 35 characters, power and height at four
  // digits, and the surplus must not run on into the next field.
  FillDialog("30", {longer, longer, "123456", longer, longer, "98765"});
  const std::vector<std::string> lines = Lines(h.ReadFile("TEST.2M"));
  EXPECT_EQ(lines[4], "        " + std::string(35, 'X'));
  EXPECT_EQ(lines[42], "   TX         : " + std::string(35, 'X') + "  Power: 1234 W");
  // A text of 35 characters fills its column, so none of the padding blanks seen after a short one
  // such as RX-1 remain.
  EXPECT_EQ(lines[43], "   RX         : " + std::string(35, 'X'));
  EXPECT_EQ(lines[44], "   Antenna(s) : " + std::string(35, 'X') + "  Height: 9876 m (asl)");
}

TEST_F(PrintLogTest, CountriesAreCountedFromTheCountryFile) {
  // Two countries with their prefixes. W1AW matches neither, so three contacts count two
  // countries; without this file the cover sheet shows 0.
  h.WriteFile("EU_CTY.DAT", "OK ,OK,OL,\r\nDL ,DL,DA,\r\n");
  std::vector<QsoRecord> log = Contacts(3);
  log[1].call.Set("DL1AB");
  log[2].call.Set("W1AW");  // no country
  StartPrintLog(log);
  FillDialog();
  const std::vector<std::string> lines = Lines(h.ReadFile("TEST.2M"));
  EXPECT_EQ(lines[48], "   Numbers of Contacts:    3         Countries:  2   LOC SQR: 1");
}

TEST_F(PrintLogTest, WriteErrorKeepsTheOldFileAndTheLoggerRunning) {
  h.WriteFile("TEST.2M", "old print file");
  // Prints twice in one run, with a key read in between, so that the test can look at the screen
  // after the failed attempt and then let the second one start.
  Run([] {
    UseContest(Contacts(5));
    LogWindowCurrent();
    PrintLogAndReport();
    pc::ReadChar();  // the program goes on after the error
    PrintLogAndReport();
  });
  // Comes after the program has started and before the dialog is answered, so it hits the first
  // print. The second print is expected to succeed.
  h.FailFileOp("write", 1, ENOSPC);
  FillDialog();
  EXPECT_TRUE(h.Running()) << h.RunErrorReport();
  EXPECT_EQ(h.ReadFile("TEST.2M"), "old print file");
  // A failed print ends the command before the report is made.
  EXPECT_FALSE(h.FileExists("TEST.RE2"));
  EXPECT_EQ(h.RowText(20).substr(13), " WRITE ERROR 101 ON TEST.2M - NOT WRITTEN");
  EXPECT_EQ(h.Attr(14, 20), 0x5F);
  // Answers the ReadChar between the two prints; the dialog then opens again and needs all its
  // answers once more.
  h.Key(key::kEnter);
  FillDialog();
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 0) << h.RunErrorReport();
  EXPECT_NE(h.ReadFile("TEST.2M"), "old print file");
  EXPECT_TRUE(h.FileExists("TEST.RE2"));
}

}  // namespace
