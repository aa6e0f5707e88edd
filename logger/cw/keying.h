// The keying routine sets (serial: DTR key, RTS PTT; parallel: control lines).
#pragma once

#include "logger/cw/cw_state.h"

void InstallKeyingSet(KeyingKind kind);
void ReleaseKeyingPort();
void PttOn();
void PttOff();
void KeyDown();
void KeyUp();
void AbortSending();
void SetElementLengths(int speed);
// Back from an accelerated part to the lengths of the normal speed.
void RestoreNormalSpeed();
