/*
 * Builds numbered contacts, tests whether one is filled in, and copies the 58 bytes with length
 * bytes unchanged.
 */
#include "formats/qso_record.h"

#include <cstring>


std::string SerialText(int number) {
  std::string digits = std::to_string(number);
  // Five digits must leave here: 4 - 5 in size_t would wrap to a huge count.
  if (digits.size() >= 4) return digits;
  return std::string(4 - digits.size(), ' ') + digits;
}

QsoRecord FreshQsoRecord(int number) {
  QsoRecord qso;
  std::memset(&qso, 0, sizeof qso);
  qso.serial_sent.Set(SerialText(number));
  return qso;
}

bool QsoComplete(const QsoRecord& qso) {
  // Date, time, mode and points do not count.
  return !qso.call.Empty() && !qso.report_sent.Empty() && !qso.report_received.Empty() &&
         !qso.serial_received.Empty() && !qso.locator.Empty();
}

QsoRecord QsoFromBytes(const char* bytes) {
  QsoRecord qso;
  std::memcpy(&qso, bytes, kQsoRecordSize);
  return qso;
}

void QsoToBytes(const QsoRecord& qso, char* bytes) { std::memcpy(bytes, &qso, kQsoRecordSize); }
