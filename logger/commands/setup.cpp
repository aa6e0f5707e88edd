// The setup files and the operator's settings kept with them.
//
// A setup file is 21 lines: speed, acceleration, database state, ABBREV,
// sidetone on and its frequency, instant check, the dot/space ratio (a real in
// the run time's default form), the dash factor, the CQ loop and its delay,
// then the ten CW buffers.
#include "logger/commands/setup.h"

#include <cstdio>
#include <new>

#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "platform/pc.h"

SetupState setup;

namespace {
const char* TrueFalse(bool value) { return value ? "TRUE" : "FALSE"; }
}  // namespace

void ResetSetupState() {
  setup.~SetupState();
  new (&setup) SetupState();
}

void SetDatabaseState(int state) { setup.database_state = state; }

const char* DatabaseStateText(int state) {
  switch (state) {
    case kDbOn: return "ON";
    case kDbOff: return "OFF";
    default: return "AU";
  }
}

std::string ScientificText(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.10E", value);
  std::string text = buffer;
  if (text[0] != '-') text = " " + text;
  return text;
}

std::vector<std::string> SetupLines() {
  std::vector<std::string> lines = {
      std::to_string(cw.speed_wpm),
      std::to_string(cw.acceleration_wpm),
      std::to_string(setup.database_state),
      TrueFalse(cw.abbreviation),
      TrueFalse(cw.sidetone_on.load(std::memory_order_relaxed) != 0),
      std::to_string(cw.sidetone_hz.load(std::memory_order_relaxed)),
      TrueFalse(core.instant_check),
      ScientificText(cw.dot_space_ratio),
      std::to_string(cw.dash_factor),
      TrueFalse(cw.cq_loop_on.load(std::memory_order_relaxed) != 0),
      std::to_string(cw.cq_loop_delay.load(std::memory_order_relaxed)),
  };
  pc::InterruptsOff off;  // the slow tick reads F1 for the CQ loop
  for (const std::string& buffer : cw.buffers) lines.push_back(buffer);
  return lines;
}

void SaveDefaultSetup() {
  if (!pc::WriteTextLines("DEFAULT.SET", SetupLines())) {
    pc::RunIoError(101, "SaveDefaultSetup", "DEFAULT.SET");
  }
}
