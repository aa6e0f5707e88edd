// The header and remarks sections, the whole file, and the strict check
// that every EDI file of these tests goes through.
#include "converter/edi_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/log_reader.h"
#include "tests/converter/converter_fixture.h"

namespace {

using EdiWriter = ConverterTest;

// Runs made-up contacts and header fields through the converter in memory and compares the EDI
// lines that come out, many by their fixed index in the header. The tests fill converter.header,
// run ConvertBandLog on encoded log bytes and, where the contacts matter, FormatEdiLines, then
// collect lines with WriteEdiHeader or EdiFileLines. Whole files are joined with CRLF and passed
// to ExpectValidEdi. The last test turns to the checker, with one sound file and many spoilt
// copies of it.
EdiHeader FullHeader() {
  EdiHeader h;
  h.contest_name = "IARU Region 1 VHF Contest";
  h.start_date = "20260905";
  h.end_date = "20260906";
  h.station_call = "OK1QK";
  h.station_locator = "JO70AB";
  h.operating_address1 = "Hill 1";
  h.operating_address2 = "Village";
  h.section = "Single operator";
  h.band = "144 MHz";
  h.club_call = "OK1KQK";
  h.operator_name = "Jan Novak";
  h.operator_call = "OK1QK";
  h.operator_address1 = "Street 5";
  h.operator_address2 = "Town";
  // The expected lines of EveryHeaderLine go from RAdr2 straight to RPoCo, so this text turning up
  // anywhere fails the comparison.
  h.operator_address3 = "never written";
  h.post_code = "12345";
  h.city = "Praha";
  h.country = "Czech Republic";
  h.phone = "+420 123";
  h.email_bbs = "ok1qk@example.org";
  h.other_operators1 = "OK1AA";
  h.other_operators2 = "OK1BB";
  h.transmitter = "TR-9";
  h.power = "500 W";
  h.receiver = "RX-1";
  h.antenna = "4x 10 el";
  h.antenna_height_ground = "15";
  h.antenna_height_sea = "800";
  return h;
}

// The first contact keeps the default call and locator. The points add up to 812 + 1188 = 2000,
// and the second contact, having more of them, must be the one named in CODXC.
std::vector<Contact> SmallLog() {
  Contact a;
  a.points = 812;
  Contact b;
  b.serial = 2;
  b.call = "OE5XYZ";
  b.locator = "JN78AA";
  b.points = 1188;
  return {a, b};
}

TEST_F(EdiWriter, EveryHeaderLine) {
  converter.header = FullHeader();
  ConvertBandLog(LogBytes(SmallLog()));
  FormatEdiLines();
  std::vector<std::string> lines;
  WriteEdiHeader(lines);
  const std::vector<std::string> expected = {
      "[REG1TEST;1]",
      "TName=IARU Region 1 VHF Contest",
      "TDate=20260905;20260906",
      "PCall=OK1QK",
      "PWWLo=JO70AB",
      "PExch=",
      "PAdr1=Hill 1",
      "PAdr2=Village",
      "PSect=Single operator",
      "PBand=144 MHz",
      "PClub=OK1KQK",
      "RName=Jan Novak",
      "RCall=OK1QK",
      "RAdr1=Street 5",
      "RAdr2=Town",
      "RPoCo=12345",
      "RCity=Praha",
      "RCoun=Czech Republic",
      "RPhon=+420 123",
      "RHBBS=ok1qk@example.org",
      "MOpe1=OK1AA",
      "MOpe2=OK1BB",
      "STXEq=TR-9",
      "SPowe=500 W",
      "SRXEq=RX-1",
      "SAnte=4x 10 el",
      "SAntH=15;800",
      "CQSOs=2;1",
      "CQSOP=2000",
      "CWWLs=2;0;1",
      "CWWLB=0",
      "CExcs=0;0;1",
      "CExcB=0",
      "CDXCs=2;0;1",
      "CDXCB=0",
      "CToSc=2000",
      "CODXC=OE5XYZ;JN78AA;1188",
      "[Remarks]",
  };
  EXPECT_EQ(lines, expected);
  std::string bytes;
  for (const std::string& line : EdiFileLines()) bytes += line + "\r\n";
  ExpectValidEdi(bytes);
}

TEST_F(EdiWriter, RemarksWrittenOnlyWhenNotEmpty) {
  struct Case {
    const char *r1, *r2, *r3;
    std::vector<std::string> after_remarks;
  };
  const Case cases[] = {
      {"", "", "", {}},
      {"", "second only", "", {"second only"}},
      {"one", "two", "three", {"one", "two", "three"}},
      {"one", "", "three", {"one", "three"}},
  };
  // One conversion serves all the cases, because EdiFileLines takes the remarks from
  // converter.header at each call.
  ConvertBandLog(LogBytes(SmallLog()));
  FormatEdiLines();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.r1) + "|" + c.r2 + "|" + c.r3);
    converter.header.remark1 = c.r1;
    converter.header.remark2 = c.r2;
    converter.header.remark3 = c.r3;
    const std::vector<std::string> lines = EdiFileLines();
    size_t remarks = 0;
    while (lines[remarks] != "[Remarks]") ++remarks;
    // The slice is as long as the case expects, so an extra remark line would not show here. It
    // would push the record heading away from the index checked next: after two remarks that
    // heading must stand at remarks + 3.
    const std::vector<std::string> between(lines.begin() + static_cast<long>(remarks) + 1,
                                           lines.begin() + static_cast<long>(remarks + 1 + c.after_remarks.size()));
    EXPECT_EQ(between, c.after_remarks);
    EXPECT_EQ(lines[remarks + 1 + c.after_remarks.size()], "[QSORecords;2]");
  }
}

TEST_F(EdiWriter, ClaimedFigures) {
  // All contacts without points: CODXC=;;0. Twelve countries. The same date twice.
  std::vector<Contact> log;
  const char* calls[] = {"DL1A", "OE1A", "OK1A", "G1A", "SP1A", "F1A", "HB9A", "DA1A", "OL1A", "M1A", "SN1A", "XX1A"};
  for (const char* call : calls) {
    Contact c;
    c.call = call;
    c.points = 0;
    log.push_back(c);
  }
  converter.countries = ParseCountryTable(std::string(kTestCountryFile) + "LX ,X,\r\nI  ,DA,\r\nMNE,M,\r\nOL ,OL,\r\n");
  ConvertBandLog(LogBytes(log));
  FormatEdiLines();
  // The dates can be set after the conversion, as WriteEdiHeader reads them from the header. Equal
  // dates still fill both fields.
  converter.header.start_date = "20261226";
  converter.header.end_date = "20261226";
  std::vector<std::string> lines;
  WriteEdiHeader(lines);
  EXPECT_EQ(lines[2], "TDate=20261226;20261226");
  EXPECT_EQ(lines[33], "CDXCs=8;0;1");   // DA/OL/M/SN/F repeat countries; XX is LX
  // With no contact above zero points, the call and locator stay empty instead of naming the first
  // contact.
  EXPECT_EQ(lines[36], "CODXC=;;0");

  // Twelve distinct countries.
  converter.countries = ParseCountryTable("A1 ,A,\r\nB1 ,B,\r\nC1 ,C,\r\nD1 ,D,\r\nE1 ,E,\r\nF1 ,F,\r\nG1 ,G,\r\n"
                                          "H1 ,H,\r\nI1 ,I,\r\nJ1 ,J,\r\nK1 ,K,\r\nL1 ,L,\r\n");
  std::vector<Contact> twelve;
  for (char letter = 'A'; letter <= 'L'; ++letter) {
    Contact c;
    c.call = std::string(1, letter) + "1XY";
    // The digit runs 0 to 9 for A to J, then K and L start again at 0 and 1. Squares JO00 and JO10
    // therefore repeat, and twelve contacts give CWWLs=10.
    c.locator = std::string("JO") + static_cast<char>('0' + (letter - 'A') % 10) + "0AA";
    // The points run from 100 to 111: 12 * 100 + 66 = 1266, the total expected in CQSOP and CToSc.
    c.points = 100 + (letter - 'A');
    twelve.push_back(c);
  }
  ConvertBandLog(LogBytes(twelve));
  FormatEdiLines();
  // Emptied so that the indexes below count from the second header, not the first.
  lines.clear();
  WriteEdiHeader(lines);
  EXPECT_EQ(lines[33], "CDXCs=12;0;1");
  EXPECT_EQ(lines[28], "CQSOP=1266");
  EXPECT_EQ(lines[35], "CToSc=1266");
  EXPECT_EQ(lines[29], "CWWLs=10;0;1");
  std::string bytes;
  for (const std::string& line : EdiFileLines()) bytes += line + "\r\n";
  ExpectValidEdi(bytes);
}

TEST_F(EdiWriter, HeaderValuesNeverBreakALineOrAddAField) {
  converter.header.contest_name = "A\rB";
  converter.header.start_date = "2026;0101";
  converter.header.antenna_height_sea = "1;2";
  ConvertBandLog("");
  std::vector<std::string> lines;
  WriteEdiHeader(lines);
  EXPECT_EQ(lines[1], "TName=A?B");
  // The ";" inside the date becomes "?", while the separator after it stays even though the end
  // date is empty.
  EXPECT_EQ(lines[2], "TDate=2026?0101;");
  EXPECT_EQ(lines[26], "SAntH=;1?2");
}

// The checker itself: each fault a robot would reject is found.
TEST(EdiChecker, FindsTheFaults) {
  // The second contact is a repeat marked D with no points: it counts in CQSOs=2 but adds nothing
  // to the squares, the countries or the 300 points.
  const std::string good =
      "[REG1TEST;1]\r\nTName=T\r\nTDate=20260905;20260906\r\nPCall=OK1QK\r\nPWWLo=JO70AB\r\nPExch=\r\nPAdr1=\r\n"
      "PAdr2=\r\nPSect=Single operator\r\nPBand=144 MHz\r\nPClub=\r\nRName=\r\nRCall=\r\nRAdr1=\r\nRAdr2=\r\n"
      "RPoCo=\r\nRCity=\r\nRCoun=\r\nRPhon=\r\nRHBBS=\r\nMOpe1=\r\nMOpe2=\r\nSTXEq=\r\nSPowe=\r\nSRXEq=\r\n"
      "SAnte=\r\nSAntH=;\r\nCQSOs=2;1\r\nCQSOP=300\r\nCWWLs=1;0;1\r\nCWWLB=0\r\nCExcs=0;0;1\r\nCExcB=0\r\n"
      "CDXCs=1;0;1\r\nCDXCB=0\r\nCToSc=300\r\nCODXC=DL1ABC;JO50AB;300\r\n[Remarks]\r\n[QSORecords;2]\r\n"
      "261226;1405;DL1ABC;1;59;001;59;001;;JO50AB;300;;N;N;\r\n"
      "261226;1406;DL2ABC;1;59;002;59;002;;JO50AC;0;;;;D\r\n";
  EXPECT_TRUE(edi_check::Check(good).empty());
  // Returns a copy of the good file with the first occurrence of the text replaced, so each case
  // starts from a sound file. The text must occur in it: otherwise find gives npos and replace
  // throws.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string bad = good;
    bad.replace(bad.find(from), from.size(), to);
    return bad;
  };
  // Each entry spoils one thing. Cutting one ";" leaves 14 fields of 15, 261326 has month 13, 2460
  // has hour 24, JO5OAC has a letter O for the zero, and 20260931 is a 31st of September.
  const std::pair<const char*, std::string> faults[] = {
      {"misspelt key", with("CQSOs=", "CQSos=")},
      {"remarks spelt in capitals", with("[Remarks]", "[REMARKS]")},
      {"LF alone", with("PExch=\r\n", "PExch=\n")},
      {"no final line end", good.substr(0, good.size() - 2)},
      {"fourteen fields", with(";;;;D\r\n", ";;;D\r\n")},
      {"count differs", with("[QSORecords;2]", "[QSORecords;3]")},
      {"claimed QSOs differ", with("CQSOs=2;1", "CQSOs=1;1")},
      {"bad date", with("261226;1406", "261326;1406")},
      {"bad time", with("261226;1406", "261226;2460")},
      {"bad locator", with(";JO50AC;", ";JO5OAC;")},
      {"points sum differs", with("CQSOP=300", "CQSOP=301")},
      {"score differs", with("CToSc=300", "CToSc=299")},
      {"square flag on a repeat", with(";0;;;;D", ";0;;N;;D")},
      {"squares claimed differ", with("CWWLs=1;0;1", "CWWLs=2;0;1")},
      {"countries claimed differ", with("CDXCs=1;0;1", "CDXCs=0;0;1")},
      {"ODX wrong", with("CODXC=DL1ABC;JO50AB;300", "CODXC=;;0")},
      {"duplicate with points", with(";300;;N;N;", ";300;;N;N;D")},
      {"key missing", with("PBand=144 MHz\r\n", "")},
      {"header date", with("TDate=20260905", "TDate=20260931")},
      {"unknown band", with("PBand=144 MHz", "PBand=2m")},
  };
  for (const auto& [name, bytes] : faults) {
    SCOPED_TRACE(name);
    // Asks only that something is reported, not which rule caught it.
    EXPECT_FALSE(edi_check::Check(bytes).empty());
  }
}

}  // namespace
