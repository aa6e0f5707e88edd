// The converter in the harness: a fresh state, a temporary directory with a
// country file, band logs built from contacts, and the EDI file read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "converter/converter_state.h"
#include "converter/flow.h"
#include "formats/country_file.h"
#include "formats/qso_record.h"
#include "tests/common/test_contacts.h"
#include "platform/harness.h"
#include "platform/keys.h"
#include "tests/converter/edi_checker.h"
#include "tui/windows.h"

// A small country file: DL (DA, DB, DL), OE, OK (OK, OL), G, SP, F, HB (HB9).
inline const char* kTestCountryFile =
    "DL ,DA,DB,DL,\r\nOE ,OE,\r\nOK ,OK,OL,\r\nG  ,G,M,\r\nSP ,SP,SN,\r\nF  ,F,\r\nHB ,HB9,\r\n";

struct Contact {
  int serial = 1;
  std::string date = "261226", time = "1405", call = "DL1ABC", report_sent = "59 ", report_received = "59 ",
              serial_received = "001", mode = "SSB", locator = "JO50AB";
  int points = 100;
};

inline QsoRecord MakeQso(const Contact& c) {
  return TestContact(c.serial, {.call = c.call,
                                .locator = c.locator,
                                .points = c.points,
                                .mode = c.mode,
                                .serial_received = c.serial_received,
                                .date = c.date,
                                .time = c.time,
                                .report_sent = c.report_sent,
                                .report_received = c.report_received});
}

inline Contact Cancelled(int serial) {
  Contact c;
  c.serial = serial;
  c.locator = CancelledMark();
  c.points = 0;
  return c;
}

inline std::string LogBytes(const std::vector<QsoRecord>& records) { return BandLogBytes(records); }

inline std::string LogBytes(const std::vector<Contact>& contacts) {
  std::vector<QsoRecord> records;
  for (const Contact& c : contacts) records.push_back(MakeQso(c));
  return LogBytes(records);
}

// The lines of a text file with CR LF ends (the last one ended too).
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

inline void ExpectValidEdi(const std::string& bytes) {
  for (const std::string& problem : edi_check::Check(bytes)) ADD_FAILURE() << problem;
}

class ConverterTest : public ::testing::Test {
 protected:
  ConverterTest() {
    ResetConverterState();
    ResetWindows();
    converter.countries = ParseCountryTable(kTestCountryFile);
    h.WriteFile(kCountryFileName, kTestCountryFile);
  }

  // The batch road inside the harness; returns the exit code.
  int Batch(const std::string& log, const std::string& edi, bool force = false) {
    int code = -1;
    h.Start([&](int, char**) { return code = ConvertBatch(log, edi, force, message); }, {"ediconv"});
    return code;
  }

  void StartInteractive() { h.Start(RunEdiconv, {"ediconv"}); }

  pc::harness::Harness h;
  std::string message;
};
