/*
 * Starts a converted contact from zero bytes, with only its number filled.
 */
#include "formats/edi_record.h"

#include <cstring>

#include "formats/qso_record.h"

EdiQsoRecord FreshEdiQsoRecord(int number) {
  EdiQsoRecord record;
  std::memset(&record, 0, sizeof record);
  // Set keeps four characters, so index 12345 becomes "1234".
  record.number.Set(SerialText(number));
  return record;
}
