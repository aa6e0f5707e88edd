// The contest parameters: the station's data kept in the parameter file
// (name + ".PAR"), and the new-contest dialog that creates it.
#pragma once

#include <string>

#include "logger/commands/setup.h"

// The station's parameters. The other lines of the parameter file belong to
// their owners: the own locator to the locator state, the CW port and the
// operating time to the keyer, the database state to the setup, the band to
// the core.
struct ContestState {
  std::string own_call;          // at most 35
  std::string operator_name;     // at most 35
  std::string home_address;      // at most 255
  std::string portable_address;  // at most 255
  std::string contest_class;     // at most 12
};

extern ContestState contest;

// Back to the built-in defaults: the one source of them.
void ResetContestState();
void NewContestDialog();
// Refuses a damaged file (a number that does not read, an own locator in
// error) with the run-time error report before anything is applied.
void ReadContestParameters();
void WriteContestParameters();
