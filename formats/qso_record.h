// The 58-byte contact record, identical in memory, in the band log files and
// as read by the converter. Offsets (bytes):
//
//    0  5  serial sent      text of 4: the number right-aligned ("   7")
//    5  7  date             text of 6: DDMMYY
//   12  5  time             text of 4: HHMM (UTC)
//   17 15  call             text of 14
//   32  4  report sent      text of 3
//   36  4  report received  text of 3
//   40  5  serial received  text of 4
//   45  4  mode             text of 3: "SSB" or "CW "
//   49  7  locator          text of 6; six bytes 254 mark a cancelled contact
//   56  2  points           int16 little-endian: kilometres
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/text_field.h"

#pragma pack(push, 1)
struct QsoRecord {
  TextField<4> serial_sent;
  TextField<6> date;
  TextField<4> time;
  TextField<14> call;
  TextField<3> report_sent;
  TextField<3> report_received;
  TextField<4> serial_received;
  TextField<3> mode;
  TextField<6> locator;
  uint8_t points_le[2];

  int16_t Points() const { return GetInt16Le(points_le); }
  void SetPoints(int16_t km) { SetInt16Le(points_le, km); }
};
#pragma pack(pop)

constexpr size_t kQsoRecordSize = 58;
static_assert(sizeof(QsoRecord) == kQsoRecordSize, "a contact is 58 bytes on disk");
static_assert(offsetof(QsoRecord, serial_sent) == 0);
static_assert(offsetof(QsoRecord, date) == 5);
static_assert(offsetof(QsoRecord, time) == 12);
static_assert(offsetof(QsoRecord, call) == 17);
static_assert(offsetof(QsoRecord, report_sent) == 32);
static_assert(offsetof(QsoRecord, report_received) == 36);
static_assert(offsetof(QsoRecord, serial_received) == 40);
static_assert(offsetof(QsoRecord, mode) == 45);
static_assert(offsetof(QsoRecord, locator) == 49);
static_assert(offsetof(QsoRecord, points_le) == 56);

// The cancelled mark: six characters of code 254 in the locator.
inline const std::string& CancelledMark() {
  static const std::string mark(6, static_cast<char>(254));
  return mark;
}

// A fresh record: all zero bytes except the serial sent, which holds its
// number right-aligned in 4 characters.
QsoRecord FreshQsoRecord(int number);
// The number right-aligned in 4 characters (12 -> "  12"); numbers above 9999
// keep their digits.
std::string SerialText(int number);
bool QsoComplete(const QsoRecord& qso);
QsoRecord QsoFromBytes(const char* bytes);   // 58 bytes
void QsoToBytes(const QsoRecord& qso, char* bytes);
