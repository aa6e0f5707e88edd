// The EDI header data the operator fills in: the fields of the header form,
// where each is painted and edited, how long it may grow and which line of
// HEADER.DAT holds it.
#pragma once

#include <array>
#include <string>

struct EdiHeader {
  std::string contest_name;
  std::string start_date, end_date;            // YYYYMMDD as typed
  std::string station_call, station_locator;
  std::string operating_address1, operating_address2;
  std::string section;                         // a name of the section list
  std::string band;                            // a name of the band list
  std::string club_call;
  std::string operator_name, operator_call;
  std::string operator_address1, operator_address2, operator_address3;
  std::string post_code, city, country, phone, email_bbs;
  std::string other_operators1, other_operators2;
  std::string transmitter, power, receiver, antenna;
  std::string antenna_height_ground, antenna_height_sea;
  std::string remark1, remark2, remark3;       // never saved
};

enum class FieldKind { kEdit, kSectionList, kBandList };

struct HeaderField {
  std::string EdiHeader::*value;
  const char* label;          // nullptr: shares the label of the field before it
  int label_column, label_row;
  int column, row;            // where the value is edited
  int width;                  // edit width on the screen
  int max_length;             // the field never holds more
  int dat_line;               // line of HEADER.DAT, 0 = not saved
  FieldKind kind;
  bool semicolon_allowed;     // false where a ";" would add a field to the EDI line
};

constexpr int kHeaderFieldCount = 31;
constexpr int kHeaderDatLines = 29;
constexpr int kExchangeDatLine = 6;   // always empty

// In form order; index 0 is the form's field 1.
const std::array<HeaderField, kHeaderFieldCount>& HeaderFields();
const HeaderField& HeaderFieldAt(int number);   // 1 .. 31

// Form field numbers the form's navigation names.
constexpr int kFieldContestName = 1, kFieldStartDate = 2, kFieldEndDate = 3, kFieldAddress2 = 7,
              kFieldSection = 8, kFieldBand = 9, kFieldClubCall = 10, kFieldRemark3 = 31;

constexpr std::array<const char*, 2> kSectionNames = {"Single operator", "Multi operator"};
constexpr std::array<const char*, 8> kBandNames = {"50 MHz",  "144 MHz", "432 MHz", "1,3 GHz",
                                                   "2,3 GHz", "3,4 GHz", "5,7 GHz", "10 GHz"};
