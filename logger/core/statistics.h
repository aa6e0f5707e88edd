// The score and the statistics panel of the current band.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/qso_record.h"

// The points a contact is stored with: one per kilometre from the own
// position; 0 for a duplicate, a cancelled contact or an empty locator. No
// value for a malformed locator: the points stay as they were.
std::optional<int16_t> ScoreQso(const QsoRecord& qso, bool duplicate, double own_lat, double own_lon);

void DrawStatistics();
void BigText(int column, int row, const std::string& text);
bool AddWorkedSquare(const std::string& square);
void CountNewQso(const QsoRecord& qso);
void RecountLog(int n);
// Adds one loaded contact to the counters (LoadBandLog, RecountLog).
void CountLoadedQso(const QsoRecord& qso);
void ZeroStatistics();  // counters and the worked-square list
// The database tells its record count whenever it changes; the panel shows it
// at its next redraw.
void SetDatabaseSize(int records);
