// The setup files (DEFAULT.SET and the operator setups): 21 text lines of CW
// settings and the ten CW buffers.
#pragma once

#include <string>
#include <vector>

// DEFAULT.SET from the current settings; the cursor stays where it was.
void SaveDefaultSetup();
// The 21 lines of a setup file for the current settings.
std::vector<std::string> SetupLines();
// A real as the run time writes it by default: 17 characters, a blank or a
// minus, one digit, a point, ten digits, E, a sign and two exponent digits.
std::string ScientificText(double value);
