// The contest report of the current band: station data, totals by mode, the
// squares and countries worked with their contact counts, the ten longest
// contacts.
#pragma once

#include <string>

// Writes contest name + ".RE" + band digit for a log of at least one contact,
// from the print dialog's values and the countries it counted. False (and the
// error on status line 20) when the file could not be written.
bool WriteContestReport();
// The report for the log in memory.
std::string ContestReportText();
