// EdiQsoRecord: one contact of a band log, converted into the fields of an
// EDI QSO line. The converter keeps one per contact in memory; texts are
// length-prefixed as in the band log. Offsets (bytes):
//
//    0  5  number           text of 4: the record's index right-aligned ("  12"); never written
//    5  7  date             text of 6: YYMMDD
//   12  5  time             text of 4: HHMM
//   17 15  call             text of 14 ("ERROR" for a cancelled contact)
//   32  4  mode code        text of 3: "1" SSB, "2" CW, empty when cancelled
//   36  4  report sent      text of 3, blanks removed
//   40  5  serial sent      text of 4: "007" for "   7"
//   45  4  report received  text of 3, blanks removed
//   49  5  serial received  text of 4
//   54  7  locator          text of 6
//   61  2  points           int16 little-endian: kilometres
//   63  2  new exchange     text of 1, always empty
//   65  2  new square       text of 1: "N" or empty
//   67  2  new country      text of 1: "N" or empty
//   69  2  duplicate        text of 1: "D" or empty
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/text_field.h"

#pragma pack(push, 1)
struct EdiQsoRecord {
  TextField<4> number;
  TextField<6> date;
  TextField<4> time;
  TextField<14> call;
  TextField<3> mode_code;
  TextField<3> report_sent;
  TextField<4> serial_sent;
  TextField<3> report_received;
  TextField<4> serial_received;
  TextField<6> locator;
  uint8_t points_le[2];
  TextField<1> new_exchange;
  TextField<1> new_square;
  TextField<1> new_country;
  TextField<1> duplicate;

  int16_t Points() const { return GetInt16Le(points_le); }
  void SetPoints(int16_t km) { SetInt16Le(points_le, km); }
};
#pragma pack(pop)

constexpr size_t kEdiQsoRecordSize = 71;
static_assert(sizeof(EdiQsoRecord) == kEdiQsoRecordSize, "an EDI contact is 71 bytes");
static_assert(offsetof(EdiQsoRecord, number) == 0);
static_assert(offsetof(EdiQsoRecord, date) == 5);
static_assert(offsetof(EdiQsoRecord, time) == 12);
static_assert(offsetof(EdiQsoRecord, call) == 17);
static_assert(offsetof(EdiQsoRecord, mode_code) == 32);
static_assert(offsetof(EdiQsoRecord, report_sent) == 36);
static_assert(offsetof(EdiQsoRecord, serial_sent) == 40);
static_assert(offsetof(EdiQsoRecord, report_received) == 45);
static_assert(offsetof(EdiQsoRecord, serial_received) == 49);
static_assert(offsetof(EdiQsoRecord, locator) == 54);
static_assert(offsetof(EdiQsoRecord, points_le) == 61);
static_assert(offsetof(EdiQsoRecord, new_exchange) == 63);
static_assert(offsetof(EdiQsoRecord, new_square) == 65);
static_assert(offsetof(EdiQsoRecord, new_country) == 67);
static_assert(offsetof(EdiQsoRecord, duplicate) == 69);

// A fresh record: every text empty, points 0, the number field holding the
// index right-aligned in 4 characters.
EdiQsoRecord FreshEdiQsoRecord(int number);
