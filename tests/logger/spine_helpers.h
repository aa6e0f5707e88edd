// Helpers for the tests of the logger's spine: a contest at the main screen,
// typing whole contacts, and reading the log window and the band log file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/qso_record.h"
#include "logger_fixture.h"

namespace spine_test {


// A contact as a band log file holds it.
inline QsoRecord MakeQso(int number, const std::string& call, const std::string& locator, const std::string& mode,
                         int16_t points, const std::string& serial_received = "001") {
  QsoRecord qso = FreshQsoRecord(number);
  qso.date.Set("231226");
  qso.time.Set("1200");
  qso.call.Set(call);
  std::string report = mode == "SSB" ? "59 " : "599";
  qso.report_sent.Set(report);
  qso.report_received.Set(report);
  qso.serial_received.Set(serial_received);
  qso.mode.Set(mode);
  qso.locator.Set(locator);
  qso.SetPoints(points);
  return qso;
}

inline std::string LogBytes(const std::vector<QsoRecord>& qsos) {
  std::string bytes;
  char record[kQsoRecordSize];
  for (const QsoRecord& qso : qsos) {
    QsoToBytes(qso, record);
    bytes.append(record, kQsoRecordSize);
  }
  return bytes;
}

class SpineTest : public LoggerTest {
 protected:
  void StartAtMainScreen() {
    WriteParameterFile();
    StartLogger();
    ASSERT_TRUE(h.Running()) << h.RunErrorReport();
  }

  // Text of the log window: window column and row (row 1 = screen row 10).
  std::string LogText(int column, int row, int length) const { return h.Text(column + 1, row + 9, length); }
  // The cursor as a log window position.
  int CursorWindowColumn() const { return h.CursorColumn() - 1; }
  int CursorWindowRow() const { return h.CursorRow() - 9; }

  void Enter() { h.Key(key::kEnter); }

  // Call, Enter past both default reports, serial, Enter, locator, Enter.
  void TypeContact(const std::string& call, const std::string& serial, const std::string& locator) {
    h.Type(call);
    Enter();
    Enter();
    Enter();
    h.Type(serial);
    Enter();
    h.Type(locator);
    Enter();
  }

  std::vector<QsoRecord> LogFile(const std::string& name = "TEST.144") const {
    std::string bytes = h.ReadFile(name);
    std::vector<QsoRecord> qsos;
    for (size_t k = 0; k + kQsoRecordSize <= bytes.size(); k += kQsoRecordSize)
      qsos.push_back(QsoFromBytes(bytes.data() + k));
    return qsos;
  }

  void QuitConfirmed() {
    h.Key(key::Alt('x'));
    h.Type("Y");
  }
};

}  // namespace spine_test
