// The ADIF export: every band's contacts of the contest, read from the band
// log files, in one file for other loggers and the upload services.
#pragma once

#include <array>
#include <string>

#include "formats/band_table.h"
#include "formats/qso_record.h"

// The ADIF command: asks before overwriting, makes sure the current band's
// log is on disk, writes contest name + ".ADI" and says so on status line 19.
void ExportAdif();
// The default frequency of a band (1..8) and stored mode, nine characters of MHz.
std::string AdifFrequency(int band, const std::string& mode);
// One contact as its three lines (the last one empty), each ended by CR LF.
std::string AdifRecord(const QsoRecord& qso, int band);
void AppendAdifRecord(std::string& out, const QsoRecord& qso, int band);
// The whole file for the band log files' bytes of bands 1..8 (empty for a
// band without a file).
using BandFiles = std::array<std::string, kBandCount>;
std::string AdifFileText(const BandFiles& band_files, const std::string& own_call, const std::string& date);
