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

// Printable ASCII only, and no blanks where `keep_blanks` is false.
std::string Clean(const std::string& text, bool keep_blanks) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u > 126) continue;
    if (u == ' ' && !keep_blanks) continue;
    out.push_back(c);
  }
  return out;
}

void AppendField(std::string& out, const char* name, const std::string& data, const char* type = nullptr) {
  out += '<';
  out += name;
  out += ':';
  out += std::to_string(data.size());
  if (type != nullptr) {
    out += ':';
    out += type;
  }
  out += '>';
  out += data;
  out += ' ';
}

bool InRange(char c, char low, char high) { return c >= low && c <= high; }

// Field, square and (when there) sub-square: AA00 or AA00AA.
bool WellFormedLocator(const std::string& loc) {
  if (loc.size() != 4 && loc.size() != 6) return false;
  if (!InRange(loc[0], 'A', 'R') || !InRange(loc[1], 'A', 'R') || !InRange(loc[2], '0', '9') ||
      !InRange(loc[3], '0', '9'))
    return false;
  return loc.size() == 4 || (InRange(loc[4], 'A', 'X') && InRange(loc[5], 'A', 'X'));
}

std::string Part(const std::string& text, size_t pos, size_t count) {
  return pos < text.size() ? text.substr(pos, count) : std::string();
}

// DDMMYY to YYYYMMDD: years above 90 are of the last century.
std::string AdifDate(const std::string& stored) {
  const std::string date = Clean(stored, false);
  const std::string year = Part(date, 4, 2);
  int32_t value = 0;
  const bool numeric = StrToInt(year, value);
  const char* century = numeric && value > 90 ? "19" : "20";
  return century + year + Part(date, 2, 2) + Part(date, 0, 2);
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

std::string AdifRecord(const QsoRecord& qso, int band) {
  std::string out;
  out.reserve(160);
  AppendField(out, "call", Clean(qso.call.Get().substr(0, kCallCut), false));
  AppendField(out, "qso_date", AdifDate(qso.date.Get()), "d");
  AppendField(out, "time_on", Clean(qso.time.Get(), true));
  AppendField(out, "freq", AdifFrequency(band, qso.mode.Get()));
  out += "\r\n";
  AppendField(out, "mode", Clean(qso.mode.Get(), false));
  AppendField(out, "rst_sent", Clean(qso.report_sent.Get(), false));
  AppendField(out, "rst_rcvd", Clean(qso.report_received.Get(), false));
  const std::string locator = qso.locator.Get();
  if (locator != CancelledMark() && WellFormedLocator(locator)) AppendField(out, "gridsquare", locator);
  out += "<eor>\r\n\r\n";
  return out;
}

std::string AdifFileText(const BandFiles& band_files, const std::string& own_call, const std::string& date) {
  std::string out = std::string("Export from QUOKLOG ver ") + kLoggerVersion + " *** " + own_call + " *** " + date +
                    " <eoh>\r\n";
  for (int band = 1; band <= kBandCount; ++band) {
    const std::string& bytes = band_files[static_cast<size_t>(band - 1)];
    // A torn record at the end (a write cut short) is no contact.
    const size_t records = bytes.size() / kQsoRecordSize;
    for (size_t k = 0; k < records; ++k) out += AdifRecord(QsoFromBytes(bytes.data() + k * kQsoRecordSize), band);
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
