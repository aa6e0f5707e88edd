// The contest parameter file, the new-contest dialog and the CW port name.
#pragma once

#include <cstdint>
#include <string>

constexpr int kDbAu = 1, kDbOn = 2, kDbOff = 3;

struct ContestState {
  std::string own_call;          // at most 35
  std::string own_locator;       // at most 35
  std::string operator_name;     // at most 35
  std::string home_address;      // at most 255
  std::string portable_address;  // at most 255
  std::string contest_class;     // at most 12
  double own_lon = 0, own_lat = 0;  // derived from the own locator
  int database_state = kDbAu;    // AU, ON or OFF
  // Operating settings owned by the commands.
  bool aurora = false;
  bool abbreviation = true;
  bool instant_check = false;
  std::string setup_name = "DEFAULT.SET";
  std::string cw_port_name;
  // Port tables from the BIOS data area, filled at start.
  int serial_count = 0, parallel_count = 0;
  uint16_t serial_base[4] = {0, 0, 0, 0};
  uint16_t parallel_base[4] = {0, 0, 0, 0};
};

extern ContestState contest;

void ResetContestState();
void FillPortTables();
void NewContestDialog();
void ReadContestParameters();
void WriteContestParameters();
std::string CwPortName();
// "AU", "ON" or "OFF", as the parameter file and the status panel show it.
const char* DatabaseStateText(int state);
