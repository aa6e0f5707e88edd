// The keying ports of this machine: the port tables, the keying register
// they offer, and the name of the port in use.
#pragma once

#include <cstdint>
#include <string>

#include "logger/cw/cw_state.h"

// The port a keying register belongs to; kNone when it is no port here.
struct KeyingPort {
  KeyingKind kind = KeyingKind::kNone;
  int number = 0;  // 1-based
};

// The port tables from the BIOS data area (start-up).
void FillPortTables();
// The keying register of a port (0-based): a serial port keys through its
// modem control register (base + 4), a parallel port through its control
// register (base + 2).
uint16_t SerialRegister(int i);
uint16_t ParallelRegister(int j);
// The register used when the stored one is no port of this machine.
uint16_t ParallelFallback();
KeyingPort PortOfRegister(uint16_t reg);
void SetKeyingRegister(uint16_t reg);
// The register the parameter file names: kept when it is a port of this
// machine, the fallback otherwise (and remembered for the notice below).
void UseStoredKeyingRegister(uint16_t reg);
// " CW port LPT1 not found - no keying " when no port keys (the contest's
// port is not on this machine), naming the port the contest asked for; ""
// when a port keys.
std::string MissingPortNotice();
// " Keying port COM1 lost " once, the first time it is asked after the
// device of the port in use stopped answering (a USB adapter unplugged); ""
// otherwise. Once the port answers again, a new loss is told again.
std::string TakeLostPortNotice();
// The display name of the CW port ("COM1", "LPT2", or empty), which also
// installs the matching keying routine set.
std::string CwPortName();
