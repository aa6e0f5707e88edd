// The keyer's operating settings as the commands and the setup files change
// them: speed and weights, sidetone, the CQ loop, the port, the buffers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "logger/cw/cw_state.h"

struct CwSettings {
  int speed = 22;               // a byte as stored
  int acceleration = 0;         // a byte as stored
  bool sidetone_on = true;
  int32_t sidetone_hz = 500;
  double dot_space_ratio = 1.0;
  int32_t dash_factor = 600;
  bool cq_loop_on = false;
  int32_t cq_loop_delay = 0;    // slow ticks
  bool abbreviation = true;     // cut numbers in %2 and %3
  std::array<std::string, 10> buffers;
};

CwSettings CurrentCwSettings();
// Installs settings read from a setup file. Values no key could give and
// that would break the timing take their defaults (speed 0, or speed plus
// acceleration 0 in a byte: 22 and 0; a dash factor outside 400..1200: 600;
// a dot/space ratio outside 0.5..1.5: 1.0; a CQ delay of 0 or less: 60; a
// tone outside 1..65535 Hz: 500); a loop that is on waits halted for F1.
// The element lengths follow the speed.
void ApplyCwSettings(const CwSettings& settings);
// The settings as ApplyCwSettings would install them.
CwSettings SaneCwSettings(CwSettings settings);

// CQCQ: the loop toggles, with this delay (slow ticks); the counter starts
// 5 short of it. Returns whether the loop is now on.
bool ToggleCqLoop(int32_t delay);
// SOUND: on at hz, or off keeping the frequency.
void SetSidetone(bool on, uint16_t hz);
// QRQ: the acceleration, kept so that speed + acceleration stays at most 60.
// Returns the acceleration in force.
int SetAcceleration(int wanted);
int CwSpeed();
int CwAcceleration();
// ABBREV: returns whether the numbers are now cut.
bool ToggleAbbreviation();
// COMn, LPTn: the port of that kind numbered by the digit c becomes the
// keying port, with its routine set installed with the ticks held off; the
// port in use is released first in every case. False, changing nothing
// else, when c is no digit from 1 up to the number of such ports.
bool SelectPortByDigit(KeyingKind kind, char c);
