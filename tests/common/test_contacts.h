// The one builder of test contacts and the one of band log bytes, shared by
// the logger's and the converter's tests: both read the same 58-byte records.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/qso_record.h"

// The fields of a test contact; what a test leaves out takes the value here.
struct ContactFields {
  std::string call;
  std::string locator = "JO59JJ";
  int points = 113;
  std::string mode = "SSB";  // "SSB" or "CW "
  std::string serial_received = "001";
  std::string date = "231226";
  std::string time = "1405";
  // Left out: the normal report of the mode ("59 " or "599").
  std::optional<std::string> report_sent, report_received;
};

// The one builder of test contacts: contact `number` as the band log holds it.
inline QsoRecord TestContact(int number, const ContactFields& fields = {}) {
  QsoRecord qso = FreshQsoRecord(number);
  const std::string normal = fields.mode == "SSB" ? "59 " : "599";
  qso.date.Set(fields.date);
  qso.time.Set(fields.time);
  qso.call.Set(fields.call);
  qso.report_sent.Set(fields.report_sent.value_or(normal));
  qso.report_received.Set(fields.report_received.value_or(normal));
  qso.serial_received.Set(fields.serial_received);
  qso.mode.Set(fields.mode);
  qso.locator.Set(fields.locator);
  qso.SetPoints(static_cast<int16_t>(fields.points));
  return qso;
}

// The one builder of band log bytes: the records of the contacts, in order.
inline std::string BandLogBytes(const std::vector<QsoRecord>& contacts) {
  std::string bytes;
  char record[kQsoRecordSize];
  for (const QsoRecord& qso : contacts) {
    QsoToBytes(qso, record);
    bytes.append(record, kQsoRecordSize);
  }
  return bytes;
}
