// The band log files and the records of the current band in memory.
//
// Only the current band's log is held: records 1..capacity in core.log, the
// logged contacts 1..NextQso-1, the entry line NextQso, fresh records above.
// A stored contact is written at once in place (WriteQso, flushed before the
// next line opens), and so is every later change to it (WriteChangedQsos,
// before the next key is read); the whole file is replaced only at quit (RewriteBandLog),
// through a temporary file, so a good log is never half overwritten.
//
// The capacity is a hard limit: NextQso never passes it. A file holding more
// contacts than fit loads its first ones only; the rest stay in the file and
// are kept when the file is rewritten at quit, so no contact is lost.
#include "logger/core/band_log.h"

#include <string>

#include "formats/band_table.h"
#include "formats/qso_record.h"
#include "logger/core/core_state.h"
#include "logger/core/entry_line.h"
#include "logger/core/main_screen.h"
#include "logger/core/statistics.h"
#include "logger/cw/keying.h"
#include "platform/pc.h"
#include "tui/windows.h"

namespace {

void (*band_change_hook)() = nullptr;

constexpr int kFreeMemoryReserve = 50000;

// Contact n as the file now holds it.
void NoteStored(int n) {
  char bytes[kQsoRecordSize];
  QsoToBytes(Qso(n), bytes);
  const size_t at = static_cast<size_t>(n - 1) * kQsoRecordSize;
  if (core.stored_records.size() < at + kQsoRecordSize) core.stored_records.resize(at + kQsoRecordSize, '\0');
  core.stored_records.replace(at, kQsoRecordSize, bytes, kQsoRecordSize);
}

// Scrolls the log window up by one line; row 8 becomes empty.
void ScrollLogWindow() {
  pc::GotoXY(1, 1);
  pc::DelLine();
}

}  // namespace

void BindBandLogFile() { core.band_log_file = BandLogFileName(core.contest_name, core.current_band); }

void AllocateLog(bool first) {
  // The notebook's records belong to the notebook; nothing to do for them
  // here on the first call.
  (void)first;
  int64_t free_bytes = static_cast<int64_t>(pc::LargestFreeBlock());
  int64_t capacity = (free_bytes - kFreeMemoryReserve) / static_cast<int64_t>(kQsoRecordSize);
  if (capacity > kMaxLogCapacity) capacity = kMaxLogCapacity;
  if (capacity < 0) capacity = 0;
  core.capacity = static_cast<int>(capacity);
  // Reserved once at the largest size, so references into the log held by an
  // editor stay valid across a band change.
  core.log.reserve(kMaxLogCapacity + 1);
  core.log.clear();
  core.unloaded_tail.clear();  // the records of an earlier file are gone with it
  core.stored_records.clear();
  for (int n = 0; n <= core.capacity; ++n) core.log.push_back(FreshQsoRecord(n));
}

void LoadBandLog() {
  core.current_qso = 0;
  core.best_distance = 0;
  core.unloaded_tail.clear();
  core.stored_records.clear();
  std::string bytes;
  if (pc::FileExists(core.band_log_file) && !pc::ReadWholeFile(core.band_log_file, bytes)) {
    pc::RunIoError(100, "LOADBANDLOG", core.band_log_file);
  }
  // A tail shorter than a record is not a contact and is ignored.
  size_t records = bytes.size() / kQsoRecordSize;
  size_t room = core.capacity > 0 ? static_cast<size_t>(core.capacity - 1) : 0;
  size_t loaded = records < room ? records : room;
  for (size_t k = 0; k < loaded; ++k) {
    QsoRecord qso = QsoFromBytes(bytes.data() + k * kQsoRecordSize);
    ++core.current_qso;
    Qso(core.current_qso) = qso;
    NoteStored(core.current_qso);
    CountLoadedQso(qso);
    core.current_mode = qso.mode.Get() == "SSB" ? kModeSsb : kModeCw;
  }
  if (loaded < records) {
    core.unloaded_tail = bytes.substr(loaded * kQsoRecordSize, (records - loaded) * kQsoRecordSize);
  }
  core.next_qso = static_cast<uint16_t>(core.current_qso + 1);
  ShowUnloadedNotice();
  QsoRecord& entry = Qso(core.next_qso);
  entry.report_sent.Set(NormalReport(core.current_mode));
  entry.report_received.Set(NormalReport(core.current_mode));
}

void ShowUnloadedNotice() {
  if (core.unloaded_tail.empty()) return;
  const size_t loaded = static_cast<size_t>(core.next_qso - 1);
  const size_t records = loaded + core.unloaded_tail.size() / kQsoRecordSize;
  StatusLine(19, " Log full: " + std::to_string(loaded) + " of " + std::to_string(records) + " QSOs loaded ");
  LogWindowCurrent();
}

void ShowLastLines() {
  int first = core.current_qso > 7 ? core.current_qso - 7 : 1;
  int last = core.current_qso + 1;
  int line = 1;
  core.entry_row = 1;
  for (int n = first; n <= last; ++n) {
    DrawLogLine(n, line);
    if (line == 8) {
      ScrollLogWindow();
    } else {
      ++line;
      ++core.entry_row;
    }
  }
  --core.entry_row;
  core.current_qso = core.next_qso;
}

void ChangeBand(int band) {
  AbortSending();
  core.current_band = band < 1 ? 1 : (band > kBandCount ? kBandCount : band);
  BindBandLogFile();
  if (!pc::FileExists(core.band_log_file) && !pc::CreateEmptyFile(core.band_log_file)) {
    pc::RunIoError(101, "CHANGEBAND", core.band_log_file);
  }
  AllocateLog(false);
  ZeroStatistics();
  LoadBandLog();
  DrawStatistics();
  LogWindowCurrent();
  pc::ClrScr();
  ShowLastLines();
  if (band_change_hook != nullptr) band_change_hook();
}

void SetBandChangeHook(void (*hook)()) { band_change_hook = hook; }

bool ChangeBandByKey(const KeyPress& press) {
  ChangeBand(key::ScanOf(press.key) - key::ScanOf(key::kAlt1) + 1);
  return true;
}

void WriteQso(int n) {
  if (!InLog(n)) return;
  char bytes[kQsoRecordSize];
  QsoToBytes(Qso(n), bytes);
  uint64_t offset = static_cast<uint64_t>(n - 1) * kQsoRecordSize;
  if (!pc::WriteRecordAt(core.band_log_file, offset, bytes, kQsoRecordSize)) {
    pc::RunIoError(101, "WRITEQSO", core.band_log_file);
  }
  NoteStored(n);
}

void WriteChangedQsos() {
  const int known = static_cast<int>(core.stored_records.size() / kQsoRecordSize);
  char bytes[kQsoRecordSize];
  for (int n = 1; n < core.next_qso && n <= known && InLog(n); ++n) {
    QsoToBytes(Qso(n), bytes);
    if (core.stored_records.compare(static_cast<size_t>(n - 1) * kQsoRecordSize, kQsoRecordSize, bytes,
                                    kQsoRecordSize) != 0) {
      WriteQso(n);
    }
  }
}

void RewriteBandLog() {
  std::string bytes;
  char record[kQsoRecordSize];
  for (int n = 1; n < core.next_qso && InLog(n); ++n) {
    QsoToBytes(Qso(n), record);
    bytes.append(record, kQsoRecordSize);
  }
  core.stored_records = bytes;
  bytes += core.unloaded_tail;
  if (!pc::ReplaceFile(core.band_log_file, bytes)) pc::RunIoError(101, "REWRITEBANDLOG", core.band_log_file);
}
