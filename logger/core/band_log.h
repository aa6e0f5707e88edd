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
void RewriteBandLog();
// Binds the band log file name of the current band (contest name + extension).
void BindBandLogFile();
