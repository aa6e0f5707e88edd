// The setup files (DEFAULT.SET and the operator setups): 21 text lines of CW
// settings and the ten CW buffers; and the operator's settings that are
// neither the keyer's nor the entry line's.
#pragma once

#include <string>
#include <vector>

#include "logger/cw/cw_settings.h"

constexpr int kDbAu = 1, kDbOn = 2, kDbOff = 3;

struct SetupState {
  std::string setup_name = "DEFAULT.SET";  // the setup in use, as the status panel shows it (at most 12)
  int database_state = kDbAu;              // AU, ON or OFF: kept in the parameter and the setup files
};

extern SetupState setup;

// Back to the built-in defaults: the one source of them.
void ResetSetupState();
void SetDatabaseState(int state);
// "AU", "ON" or "OFF", as the parameter file and the status panel show it.
const char* DatabaseStateText(int state);

// DEFAULT.SET from the current settings; the cursor stays where it was.
void SaveDefaultSetup();
// The 21 lines of a setup file for the current settings.
std::vector<std::string> SetupLines();
// A real as the run time writes it by default: 17 characters, a blank or a
// minus, one digit, a point, ten digits, E, a sign and two exponent digits.
std::string ScientificText(double value);

struct SetupValues {
  CwSettings cw;
  bool instant_check = false;
  int database_state = kDbAu;  // written, read, never applied: the contest owns it
};

SetupValues CurrentSetupValues();
std::vector<std::string> SetupFileLines(const SetupValues& values);
// Reads the lines over values; lines missing at the end keep what values
// held. False, with values untouched, when a number line is no number.
bool ParseSetupLines(const std::vector<std::string>& lines, SetupValues& values);
// The settings of a read setup, the database state left as it is.
void ApplySetupValues(const SetupValues& values);

// The start setup, read at start when it exists; a damaged one ends the
// program with the run-time error report.
void LoadDefaultSetup();
// Ctrl-D: DEFAULT.SET written, and said so on status line 19.
void SaveDefaultSetupKey();
// Ctrl-S: asks for the operator's name and writes NAME.SET.
void SaveOperatorSetup();
// Ctrl-L: the setups of the directory to choose from. A damaged one is not
// loaded and says so; every setting stays as it was.
void LoadOperatorSetup();
// The names offered by Ctrl-L: "*.SET" files whose names the file-name rule
// accepts, sorted without regard to case, at most 20.
std::vector<std::string> SetupFileNames();
