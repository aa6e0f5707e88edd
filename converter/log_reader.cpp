// A cancelled contact (six bytes 254 in its locator) keeps only its date,
// time and serial sent and becomes the call "ERROR"; every other contact
// without points is reported as a duplicate. The points are the logger's
// own (one per kilometre): the converter computes no distance.
#include "converter/log_reader.h"

#include "converter/converter_state.h"
#include "formats/country_file.h"
#include "formats/qso_record.h"
#include "platform/pc.h"
#include "tui/utils.h"

namespace {

constexpr const char* kCancelledCall = "ERROR";

// DDMMYY stored, YYMMDD written; a short text gives what it has.
std::string EdiDate(const std::string& ddmmyy) {
  // The bounds check matters because substr throws when it starts past the end. "311224" becomes
  // "241231", and "3112" becomes "1231".
  auto part = [&](size_t from) { return from < ddmmyy.size() ? ddmmyy.substr(from, 2) : std::string(); };
  return part(4) + part(2) + part(0);
}

// Fills one fresh EDI record and adds the contact to the running totals. It must be called in log
// order, since the first contact with a square or country gets the "N".
void ConvertRecord(const QsoRecord& qso, EdiQsoRecord& edi) {
  EdiTotals& totals = converter.totals;
  const std::string locator = qso.locator.Get();
  const bool cancelled = locator == CancelledMark();
  edi.date.Set(EdiDate(qso.date.Get()));
  edi.time.Set(qso.time.Get());
  edi.serial_sent.Set(SerialText(qso.serial_sent.Get()));
  if (!cancelled) {
    edi.locator.Set(locator);
    edi.SetPoints(qso.Points());
    edi.call.Set(qso.call.Get());
    edi.report_sent.Set(RemoveChar(qso.report_sent.Get(), ' '));
    edi.report_received.Set(RemoveChar(qso.report_received.Get(), ' '));
    edi.serial_received.Set(qso.serial_received.Get());
  } else {
    edi.call.Set(kCancelledCall);
    edi.SetPoints(0);
  }

  totals.total_points += qso.Points();
  // Only a greater distance replaces: among equals the earliest stays.
  if (qso.Points() > totals.odx_points) {
    totals.odx_points = qso.Points();
    totals.odx_locator = locator;
    totals.odx_call = qso.call.Get();
  }
  // "JO22AB" is looked up as "JO22". A cancelled contact passes four 254 bytes here, which
  // NewSquare refuses.
  if (NewSquare(locator.substr(0, 4))) {
    ++totals.new_square_count;
    edi.new_square.Set("N");
  }

  // Mode, duplicate mark and country are set only when the call is not the cancelled text, so
  // "ERROR" is never looked up as a country.
  const bool live = edi.call.Get() != kCancelledCall;
  if (live) {
    // Every mode other than "SSB" is given code 2.
    edi.mode_code.Set(qso.mode.Get() == "SSB" ? "1" : "2");
    if (edi.Points() == 0) edi.duplicate.Set("D");
    if (NewCountry(CountryOf(converter.country_index, edi.call.Get()))) edi.new_country.Set("N");
  }
}

}  // namespace

std::string SerialText(const std::string& stored) {
  std::string text = stored.substr(0, 4);
  for (char& c : text)
    if (c == ' ') c = '0';
  // Only one zero goes, so "0012" gives "012" and four blanks give "000".
  if (!text.empty() && text[0] == '0') text.erase(0, 1);
  return text;
}

bool NewSquare(const std::string& square) {
  if (square.empty() || square == std::string(4, static_cast<char>(254))) return false;
  // The set answers whether the square was met before; the vector beside it keeps the order of
  // first appearance. Asking again about the same square returns false, so call this once per
  // contact.
  if (!converter.square_set.insert(square).second) return false;
  converter.worked_squares.push_back(square);
  return true;
}

bool NewCountry(const std::string& code) {
  // Codes are compared by their first three characters, so two that differ only later count as one
  // country.
  const std::string cut = code.substr(0, 3);
  if (cut.empty()) return false;
  if (!converter.country_set.insert(cut).second) return false;
  converter.worked_countries.push_back(cut);
  // The country total is raised here, whereas the square total is raised by ConvertRecord.
  ++converter.totals.country_count;
  return true;
}

void ConvertBandLog(const std::string& bytes) {
  // The index has to be built before the loop, because ConvertRecord looks up each call's country
  // in it.
  converter.country_index = IndexCountryTable(converter.countries);
  converter.totals = EdiTotals{};
  converter.worked_squares.clear();
  converter.worked_countries.clear();
  converter.square_set.clear();
  converter.country_set.clear();
  converter.records.clear();
  converter.lines.clear();
  // Integer division drops a trailing partial record, so the loop never reads past the end of the
  // bytes.
  const size_t count = bytes.size() / kQsoRecordSize;
  converter.records.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // The record is appended first and then filled in place through back(); its number counts from
    // 1.
    converter.records.push_back(FreshEdiQsoRecord(static_cast<int>(i + 1)));
    ConvertRecord(QsoFromBytes(bytes.data() + i * kQsoRecordSize), converter.records.back());
  }
  // Cancelled and duplicate contacts are counted too, which keeps this number equal to the number
  // of records.
  converter.totals.qso_count = static_cast<int>(count);
}

BandLogRead ReadBandLog(int& records_in_file) {
  records_in_file = 0;
  std::string bytes;
  if (!pc::ReadWholeFile(converter.band_log_name, bytes)) return BandLogRead::kReadError;
  records_in_file = static_cast<int>(bytes.size() / kQsoRecordSize);
  // Both failure returns come before ConvertBandLog, so the records and totals of an earlier
  // conversion are still there afterwards.
  if (records_in_file > converter.capacity) return BandLogRead::kTooMany;
  ConvertBandLog(bytes);
  return BandLogRead::kRead;
}

std::string EdiFieldText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == ';' || byte < 32 || byte == 127) c = '?';
  }
  return out;
}

std::string EdiQsoLine(const EdiQsoRecord& r) {
  // Fifteen fields, fourteen separators; the ninth (received exchange) is
  // always empty. The line is written whole: a cut would drop a separator.
  const std::string fields[] = {
      r.date.Get(),          r.time.Get(),         r.call.Get(),      r.mode_code.Get(),
      r.report_sent.Get(),   r.serial_sent.Get(),  r.report_received.Get(),
      r.serial_received.Get(), std::string(),      r.locator.Get(),   std::to_string(r.Points()),
      r.new_exchange.Get(),  r.new_square.Get(),   r.new_country.Get(), r.duplicate.Get(),
  };
  std::string line;
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (i > 0) line += ';';
    // Each field is cleaned before it is joined, so the separators themselves are not turned into
    // "?".
    line += EdiFieldText(fields[i]);
  }
  return line;
}

// Run this after ConvertBandLog, which empties the lines, and before WriteQsoSection, which only
// copies them.
void FormatEdiLines() {
  converter.lines.clear();
  converter.lines.reserve(converter.records.size());
  for (const EdiQsoRecord& record : converter.records) converter.lines.push_back(EdiQsoLine(record));
}

void WriteQsoSection(std::vector<std::string>& out) {
  // The count comes from the totals and not from the lines, so the two agree only once
  // FormatEdiLines has run for the current log.
  out.push_back("[QSORecords;" + std::to_string(converter.totals.qso_count) + "]");
  out.insert(out.end(), converter.lines.begin(), converter.lines.end());
}
