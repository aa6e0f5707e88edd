// The ADIF export.
//
// Every field is written as <name:length>data followed by a blank, and the
// length is always the byte count of the data as written: strict readers
// refuse a whole file for one false length. So the data is first cleaned
// (blanks removed where the format asks, bytes outside printable ASCII
// dropped, since a band log from elsewhere may hold anything inside a
// text's length), and only then measured. A locator that is not a proper
// 4- or 6-character locator gets no gridsquare field at all, for the same
// reason. The band files are read from disk, so the current band's log in
// memory is written out first: a cancel or a time edit held only in memory
// would otherwise be exported as it was.
#include "logger/reports/adif_export.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "formats/band_table.h"
#include "logger/commands/contest.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/reports/report_files.h"
#include "logger/version.h"
#include "platform/pc.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

constexpr size_t kCallCut = 12;
constexpr int kStatusRow = 19;

struct BandFrequency {
  const char* cw;
  const char* ssb;
};
constexpr BandFrequency kFrequencies[kBandCount] = {
    {"00050.090", "00050.200"}, {"00144.050", "00144.250"}, {"00432.050", "00432.250"},
    {"01296.050", "01296.250"}, {"02320.050", "02320.200"}, {"03400.050", "03400.200"},
    {"05668.050", "05668.200"}, {"10368.050", "10368.200"},
};

// One contact's text is built in a fixed buffer: a record has at most about
// 140 bytes (every field's data is bounded by its record field), and the
// export writes tens of thousands of them.
class RecordText {
 public:
  void Put(const char* text, size_t n) {
    if (n > sizeof buf_ - size_) n = sizeof buf_ - size_;  // never reached: the fields are bounded
    std::memcpy(buf_ + size_, text, n);
    size_ += n;
  }
  void Put(const char* text) { Put(text, std::strlen(text)); }
  void Put(char c) { Put(&c, 1); }

  // <name:length[:type]>data and a blank; the length is the data's byte count.
  void Field(const char* name, const char* data, size_t n, const char* type = nullptr) {
    char digits[8];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    (void)ec;
    Put('<');
    Put(name);
    Put(':');
    Put(digits, static_cast<size_t>(end - digits));
    if (type != nullptr) {
      Put(':');
      Put(type);
    }
    Put('>');
    Put(data, n);
    Put(' ');
  }
  // A text field's first `cut` characters, printable ASCII only, and without
  // blanks unless `keep_blanks`.
  template <size_t N>
  void Field(const char* name, const TextField<N>& field, bool keep_blanks, size_t cut = N) {
    char data[N];
    size_t n = 0;
    const size_t length = std::min(field.Length(), cut);
    for (size_t i = 0; i < length; ++i) {
      const auto u = static_cast<unsigned char>(field.chars[i]);
      if (u < 32 || u > 126 || (u == ' ' && !keep_blanks)) continue;
      data[n++] = field.chars[i];
    }
    Field(name, data, n);
  }

  void AppendTo(std::string& out) const { out.append(buf_, size_); }

 private:
  char buf_[256];
  size_t size_ = 0;
};

bool InRange(char c, char low, char high) { return c >= low && c <= high; }

// Field, square and (when there) sub-square: AA00 or AA00AA.
bool WellFormedLocator(const std::string& loc) {
  if (loc.size() != 4 && loc.size() != 6) return false;
  if (!InRange(loc[0], 'A', 'R') || !InRange(loc[1], 'A', 'R') || !InRange(loc[2], '0', '9') ||
      !InRange(loc[3], '0', '9'))
    return false;
  return loc.size() == 4 || (InRange(loc[4], 'A', 'X') && InRange(loc[5], 'A', 'X'));
}

// DDMMYY to YYYYMMDD: years above 90 are of the last century. A stored date
// that is no date gives whatever digits it has, never more than 8 bytes.
std::string AdifDate(const TextField<6>& stored) {
  std::string date;
  for (size_t i = 0; i < stored.Length(); ++i) {
    const auto u = static_cast<unsigned char>(stored.chars[i]);
    if (u > 32 && u <= 126) date.push_back(stored.chars[i]);
  }
  auto part = [&](size_t pos) { return pos < date.size() ? date.substr(pos, 2) : std::string(); };
  const std::string year = part(4);
  int32_t value = 0;
  const char* century = StrToInt(year, value) && value > 90 ? "19" : "20";
  return century + year + part(2) + part(0);
}

// The current band's log as it is in memory, on disk.
bool SaveCurrentBandLog() {
  std::string bytes;
  char record[kQsoRecordSize];
  for (int n = 1; n < core.next_qso && InLog(n); ++n) {
    QsoToBytes(Qso(n), record);
    bytes.append(record, kQsoRecordSize);
  }
  bytes += core.unloaded_tail;
  if (pc::ReplaceFile(core.band_log_file, bytes)) return true;
  ShowFileError("Write", core.band_log_file);
  return false;
}

}  // namespace

std::string AdifFrequency(int band, const std::string& mode) {
  const BandFrequency& f = kFrequencies[(band < 1 ? 1 : band > kBandCount ? kBandCount : band) - 1];
  return !mode.empty() && mode[0] == 'S' ? f.ssb : f.cw;
}

void AppendAdifRecord(std::string& out, const QsoRecord& qso, int band) {
  RecordText r;
  r.Field("call", qso.call, false, kCallCut);
  const std::string date = AdifDate(qso.date);
  r.Field("qso_date", date.data(), date.size(), "d");
  r.Field("time_on", qso.time, true);
  const std::string frequency = AdifFrequency(band, qso.mode.Get());
  r.Field("freq", frequency.data(), frequency.size());
  r.Put("\r\n");
  r.Field("mode", qso.mode, false);
  r.Field("rst_sent", qso.report_sent, false);
  r.Field("rst_rcvd", qso.report_received, false);
  const std::string locator = qso.locator.Get();
  if (locator != CancelledMark() && WellFormedLocator(locator)) r.Field("gridsquare", locator.data(), locator.size());
  r.Put("<eor>\r\n\r\n");
  r.AppendTo(out);
}

std::string AdifRecord(const QsoRecord& qso, int band) {
  std::string out;
  AppendAdifRecord(out, qso, band);
  return out;
}

std::string AdifFileText(const BandFiles& band_files, const std::string& own_call, const std::string& date) {
  // A "<" in the header text would start a tag for every reader.
  std::string call;
  for (char c : own_call)
    if (c != '<' && c != '>' && static_cast<unsigned char>(c) >= 32) call.push_back(c);
  std::string out =
      std::string("Export from QUOKLOG ver ") + kLoggerVersion + " *** " + call + " *** " + date + " <eoh>\r\n";
  size_t total = 0;
  for (const std::string& bytes : band_files) total += bytes.size() / kQsoRecordSize;
  out.reserve(out.size() + total * 160);
  for (int band = 1; band <= kBandCount; ++band) {
    const std::string& bytes = band_files[static_cast<size_t>(band - 1)];
    // A torn record at the end (a write cut short) is no contact.
    const size_t records = bytes.size() / kQsoRecordSize;
    for (size_t k = 0; k < records; ++k) AppendAdifRecord(out, QsoFromBytes(bytes.data() + k * kQsoRecordSize), band);
  }
  return out;
}

void ExportAdif() {
  const std::string name = core.contest_name + ".ADI";
  if (pc::FileExists(name)) {
    const char answer = PromptWindow("  File " + UpperCase(name) + " exist! Overwrite? Y/N", "WARNING");
    if (answer != 'Y' && answer != 'y') {
      FlushKeys();
      LogWindowCurrent();
      return;
    }
  }
  if (!SaveCurrentBandLog()) return;
  BandFiles band_files;
  for (int band = 1; band <= kBandCount; ++band) {
    const std::string file = BandLogFileName(core.contest_name, band);
    if (pc::FileExists(file) && !pc::ReadWholeFile(file, band_files[static_cast<size_t>(band - 1)])) {
      ShowFileError("Read", file, true);
      return;
    }
  }
  if (!WriteReportFile(name, AdifFileText(band_files, contest.own_call, DateText()))) return;
  StatusLine(kStatusRow, "Conversion ready -> " + core.contest_name + ".ADI !");
  LogWindowCurrent();
}
