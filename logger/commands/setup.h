// The setup files (DEFAULT.SET and the operator setups): 21 text lines of CW
// settings and the ten CW buffers; and the operator's settings that are
// neither the keyer's nor the entry line's.
#pragma once

#include <string>
#include <vector>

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
