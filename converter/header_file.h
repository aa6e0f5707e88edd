// HEADER.DAT: the header data saved from an earlier run, 29 text lines in
// the order of the form's HEADER.DAT column (line 6, the exchange, always
// empty). The remarks are never stored.
#pragma once

#include <string>
#include <vector>

#include "converter/header_fields.h"

constexpr const char* kHeaderFileName = "HEADER.DAT";

// Lines 1 .. 29 into the fields, each cut to its field's maximum; a field
// whose line is missing becomes empty. Control characters, and a ";" where
// it would add a field to the EDI line, are what the form could never have
// typed: they are left out. The remarks are kept as they were.
void HeaderFromLines(const std::vector<std::string>& lines, EdiHeader& header);
std::vector<std::string> HeaderDatLines(const EdiHeader& header);

// Through the platform's files in the current directory; false on an I/O
// error (pc::LastIoError tells which).
bool LoadHeaderFile(EdiHeader& header);
bool SaveHeaderFile(const EdiHeader& header);
