/*
 * Holds the one fixed table that ties each EdiHeader member to its place on the form, its length
 * limits and its HEADER.DAT line. The form steps through it by number with HeaderFieldAt, while
 * painting, loading and saving loop over HeaderFields. Rows reach their string through a pointer
 * to member, so the same code serves every field.
 */
#include "converter/header_fields.h"

namespace {

using H = EdiHeader;
constexpr FieldKind E = FieldKind::kEdit;

// Row order is form order and the kField constants depend on it: the tenth row is kFieldClubCall.
// Typing stops at the smaller of width and maximum length, so the contest name takes 60 typed
// characters but up to 65 from HEADER.DAT. The end date has no label because the start date's
// label already shows both placeholders, at columns 16 and 31.
const std::array<HeaderField, kHeaderFieldCount> kFields = {{
    {&H::contest_name, "CTest name :", 3, 2, 16, 2, 60, 65, 1, E, true},
    {&H::start_date, "CTest date : YYYYMMDD until YYYYMMDD", 3, 3, 16, 3, 9, 17, 2, E, false},
    {&H::end_date, nullptr, 0, 0, 31, 3, 9, 17, 3, E, false},
    {&H::station_call, "Callsign :", 3, 4, 14, 4, 14, 14, 4, E, true},
    {&H::station_locator, "WWLocator :", 37, 4, 49, 4, 6, 6, 5, E, true},
    {&H::operating_address1, "Operating adr. :", 3, 5, 20, 5, 60, 65, 7, E, true},
    {&H::operating_address2, "Operating adr. :", 3, 6, 20, 6, 60, 65, 8, E, true},
    {&H::section, "Section :", 3, 7, 13, 7, 16, 16, 9, FieldKind::kSectionList, true},
    {&H::band, "Band :", 37, 7, 45, 7, 10, 10, 10, FieldKind::kBandList, true},
    {&H::club_call, "Club call :", 3, 8, 15, 8, 14, 65, 11, E, true},
    {&H::operator_name, "Main oper. name :", 37, 8, 55, 8, 65, 65, 12, E, true},
    {&H::operator_call, "Main oper. call :", 3, 9, 21, 9, 60, 14, 13, E, true},
    {&H::operator_address1, "Main oper.adr :", 3, 10, 19, 10, 60, 65, 14, E, true},
    {&H::operator_address2, "Main oper.adr :", 3, 11, 19, 11, 60, 65, 15, E, true},
    {&H::operator_address3, "Main oper.adr :", 3, 12, 19, 12, 60, 65, 16, E, true},
    {&H::post_code, "Main oper.post-code :", 3, 13, 25, 13, 11, 14, 17, E, true},
    {&H::city, "Main oper.city :", 37, 13, 55, 13, 15, 35, 18, E, true},
    {&H::country, "Main oper.country :", 3, 14, 23, 14, 15, 35, 19, E, true},
    {&H::phone, "Main oper.phone-nr :", 37, 14, 58, 14, 20, 20, 20, E, true},
    {&H::email_bbs, "Main oper.E-mail or BBS :", 3, 15, 29, 15, 20, 35, 21, E, true},
    {&H::other_operators1, "Another oper. calls :", 3, 16, 25, 16, 20, 14, 22, E, true},
    {&H::other_operators2, "Another oper. calls :", 3, 17, 25, 17, 20, 14, 23, E, true},
    {&H::transmitter, "TX :", 3, 18, 8, 18, 20, 35, 24, E, true},
    {&H::power, "Power :", 37, 18, 45, 18, 14, 14, 25, E, true},
    {&H::receiver, "RX :", 3, 19, 8, 19, 20, 35, 26, E, true},
    {&H::antenna, "Ant :", 37, 19, 43, 19, 20, 35, 27, E, true},
    {&H::antenna_height_ground, "Ant height above ground :", 3, 20, 29, 20, 7, 20, 28, E, false},
    {&H::antenna_height_sea, "Ant height above see :", 37, 20, 60, 20, 7, 20, 29, E, false},
    {&H::remark1, "Remarks :", 3, 21, 13, 21, 60, 65, 0, E, true},
    {&H::remark2, "Remarks :", 3, 22, 13, 22, 60, 65, 0, E, true},
    {&H::remark3, "Remarks :", 3, 23, 13, 23, 60, 65, 0, E, true},
}};

}  // namespace

const std::array<HeaderField, kHeaderFieldCount>& HeaderFields() { return kFields; }

const HeaderField& HeaderFieldAt(int number) {
  // Numbers outside the form are clamped, so 0 gives the first field and 32 the last, and the
  // index below stays in range.
  if (number < 1) number = 1;
  if (number > kHeaderFieldCount) number = kHeaderFieldCount;
  return kFields[static_cast<size_t>(number - 1)];
}
