// The logger knows no exchange and no bonus points, so every multiplier is 1,
// every bonus 0 and the claimed score equals the QSO points.
#include "converter/edi_writer.h"

#include "converter/converter_state.h"
#include "converter/log_reader.h"
#include "platform/pc.h"

namespace {

// A header value ends at its line end: control characters would break it.
std::string Value(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // Taken as unsigned, so letters above 127 pass unchanged; as a signed char they would be
    // negative and fall under the test for 32.
    const auto byte = static_cast<unsigned char>(c);
    // One character replaces one, so the length stays: a tab inside "JO60<tab>QK" gives "JO60?QK".
    if (byte < 32 || byte == 127) c = '?';
  }
  return out;
}

}  // namespace

// Appends to out without clearing it. The totals are copied as they stand, so the log must have
// been read before; the header data likewise must be final.
void WriteEdiHeader(std::vector<std::string>& out) {
  const EdiHeader& h = converter.header;
  const EdiTotals& t = converter.totals;
  // Used twice, for CQSOP and CToSc: 250 points give "CQSOP=250" and "CToSc=250".
  const std::string points = std::to_string(t.total_points);
  const std::vector<std::string> lines = {
      "[REG1TEST;1]",
      "TName=" + Value(h.contest_name),
      "TDate=" + EdiFieldText(h.start_date) + ";" + EdiFieldText(h.end_date),
      "PCall=" + Value(h.station_call),
      "PWWLo=" + Value(h.station_locator),
      "PExch=",
      "PAdr1=" + Value(h.operating_address1),
      "PAdr2=" + Value(h.operating_address2),
      "PSect=" + Value(h.section),
      "PBand=" + Value(h.band),
      "PClub=" + Value(h.club_call),
      "RName=" + Value(h.operator_name),
      "RCall=" + Value(h.operator_call),
      "RAdr1=" + Value(h.operator_address1),
      "RAdr2=" + Value(h.operator_address2),
      "RPoCo=" + Value(h.post_code),
      "RCity=" + Value(h.city),
      "RCoun=" + Value(h.country),
      "RPhon=" + Value(h.phone),
      "RHBBS=" + Value(h.email_bbs),
      "MOpe1=" + Value(h.other_operators1),
      "MOpe2=" + Value(h.other_operators2),
      "STXEq=" + Value(h.transmitter),
      "SPowe=" + Value(h.power),
      "SRXEq=" + Value(h.receiver),
      "SAnte=" + Value(h.antenna),
      "SAntH=" + EdiFieldText(h.antenna_height_ground) + ";" + EdiFieldText(h.antenna_height_sea),
      "CQSOs=" + std::to_string(t.qso_count) + ";1",
      "CQSOP=" + points,
      "CWWLs=" + std::to_string(t.new_square_count) + ";0;1",
      "CWWLB=0",
      "CExcs=0;0;1",
      "CExcB=0",
      "CDXCs=" + std::to_string(t.country_count) + ";0;1",
      "CDXCB=0",
      "CToSc=" + points,
      "CODXC=" + EdiFieldText(t.odx_call) + ";" + EdiFieldText(t.odx_locator) + ";" + std::to_string(t.odx_points),
      "[Remarks]",
  };
  out.insert(out.end(), lines.begin(), lines.end());
  // Empty remarks leave no blank line, so with the second one empty the third follows the first
  // directly. The [Remarks] heading is there even when all three are empty.
  for (const std::string* remark : {&h.remark1, &h.remark2, &h.remark3})
    if (!remark->empty()) out.push_back(Value(*remark));
}

// The order of the two calls is the order of the sections in the file.
std::vector<std::string> EdiFileLines() {
  std::vector<std::string> lines;
  WriteEdiHeader(lines);
  WriteQsoSection(lines);
  return lines;
}

// Needs the log still in memory, so the callers release it only afterwards.
bool WriteEdiFile() { return pc::WriteTextLines(converter.edi_name, EdiFileLines()); }
