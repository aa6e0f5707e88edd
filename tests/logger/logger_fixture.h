// A logger run in the harness: fresh state, a temporary directory, scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/commands/contest.h"
#include "logger/core/core_state.h"
#include "logger/core/entry_loop.h"
#include "logger/cw/cw_state.h"
#include "platform/harness.h"
#include "tui/windows.h"

class LoggerTest : public ::testing::Test {
 protected:
  LoggerTest() {
    ResetCoreState();
    ResetCwState();
    ResetContestState();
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
