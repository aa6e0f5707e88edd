// The EDI file: the header section with the claimed totals, the remarks and
// the QSO section, written whole under the operator's name.
#pragma once

#include <string>
#include <vector>

// The header and remarks sections, from the header data and the totals.
void WriteEdiHeader(std::vector<std::string>& out);
// The whole file's lines: header, remarks, QSO section.
std::vector<std::string> EdiFileLines();
// Writes the whole file to a temporary one and moves it over the EDI name
// only when complete, so an old file survives any failure; false on an I/O
// error (pc::LastIoError tells which).
bool WriteEdiFile();
