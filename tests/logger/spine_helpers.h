// Helpers for the tests of the logger's spine: a contest at the main screen,
// typing whole contacts, and reading the log window and the band log file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/qso_record.h"
#include "logger_fixture.h"

namespace spine_test {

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
