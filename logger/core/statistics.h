// The score and the statistics panel of the current band.
#pragma once

#include <string>

#include "formats/qso_record.h"

void DrawStatistics();
void BigText(int column, int row, const std::string& text);
bool AddWorkedSquare(const std::string& square);
void CountNewQso(const QsoRecord& qso);
void RecountLog(int n);
// Adds one loaded contact to the counters (LoadBandLog, RecountLog).
void CountLoadedQso(const QsoRecord& qso);
void ZeroStatistics();  // counters and the worked-square list
