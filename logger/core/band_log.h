// The band log files and the records of the current band in memory.
#pragma once

#include "logger/core/hot_keys.h"

void AllocateLog(bool first);
void LoadBandLog();
void ShowLastLines();
// Says on the status line that the band's file holds more contacts than fit
// (nothing when they all fit).
void ShowUnloadedNotice();
void ChangeBand(int band);
// Called after every band change (the database forgets its last lookup).
void SetBandChangeHook(void (*hook)());
// Alt-1 .. Alt-8: bands 1 .. 8.
bool ChangeBandByKey(const KeyPress& press);
void WriteQso(int n);
// Every stored contact changed in memory since it was written (cancelled,
// edited, rescored) is written in place, as a store does.
void WriteChangedQsos();
void RewriteBandLog();
// Binds the band log file name of the current band (contest name + extension).
void BindBandLogFile();
