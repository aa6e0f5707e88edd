// The print log of the current band: the dialog, the cover sheet and the
// numbered log pages with their page sums, in one text file to print later.
#pragma once

#include <string>

// "2M" for band 2: the print file's extension of a band 1..8.
std::string PrintExtension(int band);
// "144M" for band 2: the four-character band label of the printouts.
std::string PrintBandLabel(int band);
// Runs the print dialog, counts the countries and writes the print file.
// False (and the error on status line 20) when a file could not be read or
// written.
bool PrintLog();
// The print file for the log in memory and the dialog's values.
std::string PrintFileText();
// The PRINTLOG command: the print file, then the contest report when the log
// holds a contact, each confirmed on a status line.
void PrintLogAndReport();
