// A logger run in the harness: fresh state, a temporary directory, scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formats/qso_record.h"
#include "tests/common/test_contacts.h"
#include "logger/commands/contest.h"
#include "logger/commands/setup.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/cw/cw_state.h"
#include "logger/database/database_state.h"
#include "logger/locator/locator_state.h"
#include "logger/quokalog.h"
#include "platform/harness.h"
#include "tui/windows.h"


// The band in memory without a file: the given contacts as records
// 1..n, then the new contact on the entry line (row 1).
inline void UseLog(const std::vector<QsoRecord>& contacts, int capacity = 60) {
  core.capacity = capacity;
  core.log.clear();
  for (int i = 0; i <= capacity; ++i) core.log.push_back(FreshQsoRecord(i));
  for (size_t i = 0; i < contacts.size(); ++i) core.log[i + 1] = contacts[i];
  core.next_qso = static_cast<uint16_t>(contacts.size() + 1);
  core.current_qso = core.next_qso;
  core.entry_row = 1;
}

class LoggerTest : public ::testing::Test {
 protected:
  LoggerTest() {
    ResetCoreState();
    ResetCwState();
    ResetContestState();
    ResetSetupState();
    ResetLocatorState();
    ResetDatabaseState();
    ResetWindows();
  }

  // A contest that already exists: TEST.PAR with station data, so the logger
  // starts straight at the main screen. cw_port 1020 is COM1's modem control.
  void WriteParameterFile(const std::string& name = "TEST", const std::string& call = "OK1QK",
                          const std::string& locator = "JO59JJ", int cw_port = 1020, int band = 2) {
    h.WriteFile(name + ".PAR", call + "\r\n" + locator + "\r\nOPERATOR\r\nHOME\r\nPORTABLE\r\nSINGLE-OP\r\n" +
                                   std::to_string(cw_port) + "\r\n0\r\nAU\r\n" + std::to_string(band) + "\r\n");
  }

  void StartLogger(std::vector<std::string> args = {"quokalog", "TEST"}) { h.Start(RunQuokalog, args); }

  pc::harness::Harness h;
};
