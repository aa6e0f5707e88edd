// The ADIF export: every band's file in band order, the field texts, the
// cancelled and malformed cases, the overwrite question and the failures. The
// file is read back with a strict reader that checks every declared length.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "formats/band_table.h"
#include "logger/reports/adif_export.h"
#include "reports_helpers.h"

namespace {

using reports_test::AdifFile;
using reports_test::MakeQso;
using reports_test::ReadAdif;
using reports_test::ReportsTest;
using reports_test::UseContest;

// Checks the ADIF export from band log files to the finished TEST.ADI. Most tests write band
// files, run the export through this fixture and compare the resulting file, either literally or
// through the strict reader. The export first stores the current band's log from memory, then
// reads the band files and writes the ADIF text, so tests must account for both copies of the
// current log. The overwrite and failure tests start their own harness per case, because each
// needs a fresh disk and its own key input.
class AdifExportTest : public ReportsTest {
 protected:
  // ADIF on the contest with `memory` as the current band's log in memory.
  void Export(const std::vector<QsoRecord>& memory = {}, int band = 2) {
    Run([memory, band] {
      UseContest(memory, band);
      LogWindowCurrent();
      ExportAdif();
    });
  }
};

const std::string kHeader = "Export from QUOKLOG ver 5.45 *** OK1QK *** 231226 <eoh>\r\n";

TEST_F(AdifExportTest, BandsInOrderEachContactAsThreeLines) {
  // The 432 file is created before the 144 one, yet its contact must come last: the order follows
  // the bands, not the creation of the files.
  h.WriteFile("TEST.432", BandLogBytes({MakeQso(1, "DL1ABC", "JO50AB", "CW ", 500)}));
  std::vector<QsoRecord> on_144 = {MakeQso(1, "OK2ABC", "JO60AA", "SSB", 120), MakeQso(2, "OE1XYZ", "JN88", "CW ", 9)};
  h.WriteFile("TEST.144", BandLogBytes(on_144));
  // The same contacts go into memory as on disk, because the export writes the memory log over
  // TEST.144 before reading it.
  Export(on_144);
  EXPECT_FALSE(h.Running()) << h.RunErrorReport();
  // The number in each tag is the length of the text without its padding blanks: the stored mode
  // "CW " becomes <mode:2>CW. The blank after a value is not counted.
  const std::string expected = kHeader +
                               "<call:6>OK2ABC <qso_date:8:d>20261223 <time_on:4>1200 <freq:9>00144.250 \r\n"
                               "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <gridsquare:6>JO60AA <eor>\r\n\r\n"
                               "<call:6>OE1XYZ <qso_date:8:d>20261223 <time_on:4>1200 <freq:9>00144.050 \r\n"
                               "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>599 <gridsquare:4>JN88 <eor>\r\n\r\n"
                               "<call:6>DL1ABC <qso_date:8:d>20261223 <time_on:4>1200 <freq:9>00432.050 \r\n"
                               "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>599 <gridsquare:6>JO50AB <eor>\r\n\r\n";
  EXPECT_EQ(h.ReadFile("TEST.ADI"), expected);
  EXPECT_EQ(h.Text(14, 19, 31), " CONVERSION READY -> TEST.ADI !");
}

TEST_F(AdifExportTest, FieldTexts) {
  // Dates are stored as day, month and two-digit year. Year 99 becomes 1999 while 02 and 90 become
  // 2002 and 2090, so the change of century lies between 90 and 99. The call is cut to 12
  // characters, and its declared length is that of the cut text: OK1ABC/P/MM/1 loses its final 1.
  struct Case {
    const char* what;
    const char* date;
    const char* call;
    const char* mode;
    int band;
    const char* field;  // expected in the record
  } cases[] = {
      {"last century", "070699", "OK1ABC", "CW ", 2, "<qso_date:8:d>19990607 "},
      {"this century", "150302", "OK1ABC", "CW ", 2, "<qso_date:8:d>20020315 "},
      {"year 90", "010190", "OK1ABC", "CW ", 2, "<qso_date:8:d>20900101 "},
      {"CW on 1.3 GHz", "231226", "OK1ABC", "CW ", 4, "<freq:9>01296.050 "},
      {"SSB on 10 GHz", "231226", "OK1ABC", "SSB", 8, "<freq:9>10368.200 "},
      {"SSB on 50 MHz", "231226", "OK1ABC", "SSB", 1, "<freq:9>00050.200 "},
      {"14-character call", "231226", "OK1ABC/P/MM/1", "CW ", 2, "<call:12>OK1ABC/P/MM/ "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QsoRecord q = MakeQso(1, c.call, "JO60AA", c.mode, 100);
    q.date.Set(c.date);
    std::string record;
    pc::harness::Harness run;
    // The record is built inside a harness program and handed out through the captured string,
    // which is compared after the program has ended.
    run.Start(
        [&](int, char**) {
          record = AdifRecord(q, c.band);
          return 0;
        },
        {"quokalog"});
    EXPECT_NE(record.find(c.field), std::string::npos) << record;
  }
  const char* cw[] = {"00050.090", "00144.050", "00432.050", "01296.050",
                      "02320.050", "03400.050", "05668.050", "10368.050"};
  const char* ssb[] = {"00050.200", "00144.250", "00432.250", "01296.250",
                       "02320.200", "03400.200", "05668.200", "10368.200"};
  // Bands count from 1 and the arrays from 0, hence band - 1.
  for (int band = 1; band <= 8; ++band) {
    EXPECT_EQ(AdifFrequency(band, "CW "), cw[band - 1]);
    EXPECT_EQ(AdifFrequency(band, "SSB"), ssb[band - 1]);
  }
}

TEST_F(AdifExportTest, CancelledAndMalformedLocatorsHaveNoGridsquare) {
  // Four ways to lack a usable locator: the cancelled mark, no text, a letter Z where Maidenhead
  // fields only go from A to R, and five characters where a locator has four or six. The contacts
  // themselves must still be exported.
  QsoRecord cancelled = MakeQso(1, "OK1ABC", "", "CW ", 0);
  cancelled.locator.Set(CancelledMark());
  QsoRecord empty = MakeQso(2, "OK1ABD", "", "CW ", 0);
  QsoRecord wrong = MakeQso(3, "OK1ABE", "JZ60AA", "CW ", 0);
  QsoRecord five = MakeQso(4, "OK1ABF", "JO60A", "CW ", 0);
  h.WriteFile("TEST.144", BandLogBytes({cancelled, empty, wrong, five}));
  Export({cancelled, empty, wrong, five});
  AdifFile adif = ReadAdif(h.ReadFile("TEST.ADI"));
  ASSERT_EQ(adif.records.size(), 4u);
  for (const auto& record : adif.records) {
    SCOPED_TRACE(record.at("call"));
    EXPECT_EQ(record.count("gridsquare"), 0u);
    EXPECT_EQ(record.at("mode"), "CW");
  }
  // With no locator the end tag follows the received report directly, so no empty gridsquare tag
  // is left behind.
  EXPECT_NE(h.ReadFile("TEST.ADI").find("<rst_rcvd:3>599 <eor>\r\n\r\n"), std::string::npos);
}

TEST_F(AdifExportTest, TheLogInMemoryIsWrittenBeforeTheBandFilesAreRead) {
  std::vector<QsoRecord> on_disk = {MakeQso(1, "OK1ABC", "JO60AA", "CW ", 100)};
  h.WriteFile("TEST.144", BandLogBytes(on_disk));
  std::vector<QsoRecord> memory = on_disk;
  // Memory now differs from the file in two fields, locator and time, so an export that used the
  // stale file would show 1200 and a gridsquare.
  memory[0].locator.Set(CancelledMark());  // cancelled, not yet written
  memory[0].time.Set("1201");
  Export(memory);
  EXPECT_EQ(h.ReadFile("TEST.144"), BandLogBytes(memory));
  const AdifFile adif = ReadAdif(h.ReadFile("TEST.ADI"));
  ASSERT_EQ(adif.records.size(), 1u);
  EXPECT_EQ(adif.records[0].at("time_on"), "1201");
  EXPECT_EQ(adif.records[0].count("gridsquare"), 0u);
}

TEST_F(AdifExportTest, WithoutAnyContactOnlyTheHeader) {
  Export();
  EXPECT_EQ(h.ReadFile("TEST.ADI"), kHeader);
  // No tag can start inside the header text.
  BandFiles none;
  // The angle brackets are dropped from the call, so OK1<QK> gives the same header as OK1QK.
  EXPECT_EQ(AdifFileText(none, "OK1<QK>", "231226"), kHeader);
}

TEST_F(AdifExportTest, OverwriteQuestion) {
  struct Case {
    char answer;
    bool overwritten;
  } cases[] = {{'Y', true}, {'y', true}, {'N', false}, {'x', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    pc::harness::Harness run;
    // The old content is a marker: if it is still there after the answer, the file was not
    // replaced.
    run.WriteFile("TEST.ADI", "old");
    run.Start(
        [](int, char**) {
          UseContest({MakeQso(1, "OK1ABC", "JO60AA", "CW ", 100)});
          LogWindowCurrent();
          ExportAdif();
          return 0;
        },
        {"quokalog"});
    // Still running here means the export is waiting for the answer; it has not yet decided
    // anything.
    ASSERT_TRUE(run.Running());
    EXPECT_NE(run.ScreenText().find("  File TEST.ADI exist! Overwrite? Y/N"), std::string::npos);
    EXPECT_NE(run.ScreenText().find(" WARNING "), std::string::npos);
    run.Type(std::string(1, c.answer));
    // Any answer must end the program without a further key. Only Y in either case overwrites; x
    // counts as a refusal just as N does.
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(run.ReadFile("TEST.ADI") != "old", c.overwritten);
    // Declining writes nothing at all, not even the band log.
    EXPECT_EQ(run.FileExists("TEST.144"), c.overwritten);
  }
}

TEST_F(AdifExportTest, BadBandFilesStillGiveTrueLengths) {
  // Junk after every text's length, length bytes beyond their fields, empty
  // calls, control bytes inside a text, and a torn record at the end.
  std::string junk(kQsoRecordSize, '\0');
  // The pattern gives 11 for the first byte, already more than the four characters of the serial
  // field, and the cast wraps larger values into one byte.
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 37 + 11);
  std::string lengths(kQsoRecordSize, static_cast<char>(255));
  QsoRecord empty_call = MakeQso(3, "", "JO60AA", "CW ", 5);
  QsoRecord control = MakeQso(4, "OK1\r\nAB", "JO60AA", "SS\x01", 5);
  control.report_sent.Set("5\t9");
  // Four whole records of 58 bytes are followed by 30 bytes, too few for a fifth.
  std::string bytes = junk + lengths + BandLogBytes({empty_call, control}) + std::string(30, 'T');
  // Bands 1, 5 and 8 leave gaps, so missing band files must be skipped.
  for (int band : {1, 5, 8}) h.WriteFile(BandLogFileName("TEST", band), bytes);
  Export();
  const std::string text = h.ReadFile("TEST.ADI");
  const AdifFile adif = ReadAdif(text);
  EXPECT_EQ(adif.records.size(), 12u);  // four whole records on each of the three bands; the torn tail is skipped
  ASSERT_GE(adif.records.size(), 4u);
  EXPECT_EQ(adif.records[2].at("call"), "");
  // The carriage return and line feed are removed from the call before its length is declared,
  // which gives 5, not 7.
  EXPECT_EQ(adif.records[3].at("call"), "OK1AB");
  EXPECT_EQ(adif.records[3].at("mode"), "SS");
  EXPECT_EQ(adif.records[3].at("rst_sent"), "59");
  // The mode is no longer CW once the control byte is gone, so the frequency is the band's other
  // one, .200 instead of .090.
  EXPECT_EQ(adif.records[3].at("freq"), "00050.200");
  // With four records to a band, index 7 is the last record of the second file, band 5.
  EXPECT_EQ(adif.records[7].at("freq"), "02320.200");
}

TEST_F(AdifExportTest, FailuresKeepTheOldFileAndTheLoggerRunning) {
  struct Case {
    const char* kind;
    int nth;
    const char* message;
  } cases[] = {
      // The first write is the current band's log, the next one the ADIF file.
      {"write", 1, " WRITE ERROR 101 ON TEST.144 - NOT WRITTEN"},
      {"write", 2, " WRITE ERROR 101 ON TEST.ADI - NOT WRITTEN"},
      {"read", 1, " READ ERROR 100 ON TEST.144 - NOT WRITTEN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + std::to_string(c.nth));
    pc::harness::Harness run;
    run.WriteFile("TEST.ADI", "old");
    run.Start(
        [](int, char**) {
          UseContest({MakeQso(1, "OK1ABC", "JO60AA", "CW ", 100)});
          LogWindowCurrent();
          ExportAdif();
          pc::ReadChar();
          return 0;
        },
        {"quokalog"});
    // The read failure reports EIO and the write failures ENOSPC. In the read case the band log
    // has already been written; reading it back is what fails.
    run.FailFileOp(c.kind, c.nth, c.nth == 1 && std::string(c.kind) == "read" ? EIO : ENOSPC);
    // TEST.ADI exists, so every case must first get past the overwrite question.
    run.Type("Y");
    // The program waits in the ReadChar after the export, so being alive here proves that the
    // export returned instead of ending in a run error.
    ASSERT_TRUE(run.Running()) << run.RunErrorReport();
    EXPECT_EQ(run.ReadFile("TEST.ADI"), "old");
    EXPECT_EQ(run.RowText(20).substr(13), c.message);
  }
}

}  // namespace
