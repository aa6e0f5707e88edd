// The band log files and the records of the current band in memory.
#pragma once

void AllocateLog(bool first);
void LoadBandLog();
void ShowLastLines();
void ChangeBand(int band);
void WriteQso(int n);
void RewriteBandLog();
// Binds the band log file name of the current band (contest name + extension).
void BindBandLogFile();
