// The log reader: every contact of a band log turned into an EdiQsoRecord,
// the totals the EDI header claims, and one EDI QSO line per contact.
#pragma once

#include <string>
#include <vector>

#include "formats/edi_record.h"

// What reading the band log came to.
enum class BandLogRead { kRead, kReadError, kTooMany };

// Reads the band log named in the converter's state. A file of more records
// than the capacity is not read at all (kTooMany); records_in_file tells how
// many it holds. A trailing partial record is not read.
BandLogRead ReadBandLog(int& records_in_file);
// The same over the file's bytes: records 1 .. n and the totals, from empty.
void ConvertBandLog(const std::string& bytes);

// The stored serial sent as the EDI line gives it: blanks become "0", then a
// leading "0" goes ("   7" -> "007", "1234" stays).
std::string SerialText(const std::string& stored);
// True the first time a square (first four characters of a locator) is met;
// never for an empty square or the cancelled mark's four characters.
bool NewSquare(const std::string& square);
// True the first time a country code is met; never for the empty code.
bool NewCountry(const std::string& code);

// A text as a field of an EDI line: a ";" or a control character would
// split the field or the line, so each becomes "?".
std::string EdiFieldText(const std::string& text);

void FormatEdiLines();
std::string EdiQsoLine(const EdiQsoRecord& record);
// "[QSORecords;N]" and the QSO lines in log order.
void WriteQsoSection(std::vector<std::string>& out);
