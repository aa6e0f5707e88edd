// Start-up, the main screen and the QSO entry loop.
//
// RunQuokalog prepares the machine and the contest in a fixed order (the
// timer goes in last, so nothing keyed runs before the screen and the log are
// ready) and then runs the entry loop for ever: ConfirmQuit is the only way
// out. The loop is a small state machine with one place per field editor;
// each editor returns a FieldExit code and the tables below say where it
// leads. A finished contact goes through StoreQso, which writes that one
// record to the band log file before the next line opens.
#include "logger/core/entry_loop.h"

#include <string>

#include "formats/qso_record.h"
#include "logger/commands/commands.h"
#include "logger/commands/contest.h"
#include "logger/commands/help_quit.h"
#include "logger/commands/status_panel.h"
#include "logger/core/band_log.h"
#include "logger/core/browse.h"
#include "logger/core/checks.h"
#include "logger/core/core_state.h"
#include "logger/core/editors.h"
#include "logger/core/statistics.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "logger/cw/ptt.h"
#include "logger/cw/timer.h"
#include "logger/locator/geometry.h"
#include "platform/pc.h"
#include "tui/filelist.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

constexpr int kMaxContestName = 8;
constexpr const char* kAuroraReport = "59A";
constexpr const char* kNamePrompt = "Enter file name (max. 8 char) : ";

// Window columns of the fields of a log line.
constexpr int kTimeColumn = 2, kCallColumn = 8, kReportSentColumn = 23, kSerialSentColumn = 26,
              kReportReceivedColumn = 32, kSerialReceivedColumn = 36, kLocatorColumn = 41, kModeColumn = 49,
              kPointsColumn = 53;

// Where the entry loop stands: the top (draw the line, edit the call), one of
// the field editors after the call, or storing the contact.
enum class Place { kTop, kReportSent, kReportReceived, kSerialReceived, kLocator, kStore };

std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string PointsText(int16_t points) { return RightAligned(std::to_string(points), 5); }

void WriteAtColumn(int column, const std::string& text) {
  pc::GotoXY(column, core.entry_row);
  pc::Write(text);
}

void WritePoints() { WriteAtColumn(kPointsColumn, PointsText(EntryQso().Points())); }

std::string DefaultReport() { return contest.aurora ? kAuroraReport : NormalReport(core.current_mode); }

// Step 1 of every pass: the new line always starts from the defaults.
void PrepareNewLine() {
  QsoRecord& qso = EntryQso();
  qso.mode.Set(ModeText(core.current_mode));
  qso.report_sent.Set(DefaultReport());
  qso.report_received.Set(DefaultReport());
}

void DrawEntryLine() {
  const QsoRecord& qso = EntryQso();
  WriteAtColumn(kTimeColumn, Padded(qso.time.Get(), 4) + " ");
  WriteAtColumn(kModeColumn, Padded(qso.mode.Get(), 3) + " ");
  WriteAtColumn(kReportSentColumn, Padded(qso.report_sent.Get(), 3));
  WriteAtColumn(kReportReceivedColumn, Padded(qso.report_received.Get(), 3));
  WriteAtColumn(kSerialReceivedColumn, Padded(qso.serial_received.Get(), 4));
  WriteAtColumn(kLocatorColumn, Padded(qso.locator.Get(), 6));
  WriteAtColumn(kSerialSentColumn, ZeroFill23(qso.serial_sent.Get()) + " ");
  WritePoints();
}

// One or two digits are padded to three: 7 is logged as 007.
void PadSerialReceived() {
  QsoRecord& qso = EntryQso();
  std::string serial = qso.serial_received.Get();
  if (!serial.empty() && serial.size() < 3) qso.serial_received.Set(std::string(3 - serial.size(), '0') + serial);
}

// The contest name from the command line, or typed at the prompt below the
// list of contests. The command-line name becomes a file name as well, so it
// passes the same test as a typed one.
std::string ObtainContestName(int argc, char** argv) {
  if (argc > 1 && argv[1] != nullptr) {
    std::string name = UpperCase(argv[1]).substr(0, kMaxContestName);
    if (ValidName(name)) return name;
    pc::WriteLn(" Invalid contest name: " + name);
  }
  pc::WriteLn();
  int row = ListFiles(5, 4, 77, "*.PAR", " ARCHIVED CONTEST FILES ", 11, 10, false);
  pc::Window(1, 1, pc::kScreenColumns, pc::kScreenRows);
  std::string name;
  do {
    pc::GotoXY(5, row);
    pc::ClrEol();
    pc::Write(kNamePrompt);
    name = pc::ReadLine(kMaxContestName);
  } while (!ValidName(name));
  CloseWindow();
  return name.substr(0, kMaxContestName);
}

void ResetStartupDefaults() {
  core.current_mode = kModeSsb;
  core.insert_mode = false;
  core.new_contest = false;
  contest.instant_check = false;
  contest.aurora = false;
  contest.database_state = kDbAu;
  contest.abbreviation = true;
  cw.sidetone_on = 1;
  cw.cq_loop_on = 0;
  cw.capslock_override = 0;
  cw.operating_time_counting = 1;
  ZeroStatistics();
}

void KeyerDefaults() {
  pc::InterruptsOff lock;
  cw.speed_wpm = 22;
  SetElementLengths(22);
  cw.acceleration_wpm = 0;
  cw.dash_factor = 600;
  cw.dot_space_ratio = 1.0;
  cw.sidetone_hz = 500;
  cw.keying_register = 0x2EC;
}

void StartUp(int argc, char** argv) {
  // CapsLock is the SSB PTT key: the transmitter starts released.
  pc::BdaPoke(pc::kBdaKeyboardFlags, static_cast<uint8_t>(pc::BdaPeek(pc::kBdaKeyboardFlags) & ~pc::kCapsLockBit));
  ResetStartupDefaults();
  cw.keyer_vector = FindFreeVector();

  pc::Window(1, 1, pc::kScreenColumns, pc::kScreenRows);
  pc::NormVideo();
  pc::ClrScr();
  FillPortTables();
  FlushKeys();

  core.current_qso = 1;
  core.qso_number_text = SerialText(1);
  core.next_qso = 1;
  core.entry_row = 1;
  core.current_mode = kModeSsb;
  KeyerDefaults();
  AllocateLog(true);

  core.contest_name = ObtainContestName(argc, argv);
  core.current_band = 2;
  BindBandLogFile();
  core.parameter_file = core.contest_name + ".PAR";

  if (!pc::FileExists(core.parameter_file)) NewContestDialog();
  DrawMainScreen();
  if (pc::FileExists(core.parameter_file)) ReadContestParameters();
  // The logger always starts on 144 MHz, whatever band the file recorded.
  core.current_band = 2;
  BindBandLogFile();
  if (pc::FileExists(core.band_log_file)) {
    LoadBandLog();
    ShowLastLines();
  }

  CheckDuplicate("");
  ShowUnloadedNotice();  // the info panel was just cleared: say again that the log did not fit
  CwPortName();
  DrawStatusPanel(contest.cw_port_name, "DEFAULT.SET");
  DrawStatistics();
  if (core.new_contest) RunCommand("HELP");
  LogWindowCurrent();
  EntryQso().report_sent.Set(NormalReport(core.current_mode));
  EntryQso().report_received.Set(NormalReport(core.current_mode));
  InstallTimer();
  if (core.new_contest) {
    ClockDialog();
    LogWindowCurrent();
  }
  ShowTxMark();
}

// Scores, stamps and writes contact CurrentQso, then opens the next line.
// Returns where the loop goes on.
Place StoreQso() {
  // The last record stays the entry line: NextQso never passes the capacity.
  if (IsNewQso() && core.current_qso + 1 > core.capacity) {
    StatusLine(19, " Band log full: QSO not stored ");
    LogWindowCurrent();
    return Place::kTop;
  }
  QsoRecord& qso = EntryQso();
  // The flag is the finding for the contact whose CALL field was left. A
  // browsing key in a later field moves the entry line without passing that
  // field again; the contact reached is then tested afresh, so it is scored
  // by its own call and not by the one checked before.
  if (core.duplicate_qso != core.current_qso) {
    core.duplicate = IsLoggedBefore(qso.call.Get());
    core.duplicate_qso = core.current_qso;
  }
  core.qso_number_text = SerialText(core.current_qso);
  qso.serial_sent.Set(core.qso_number_text);

  std::string locator = qso.locator.Get();
  if (!LocatorError(locator, CancelledMark())) {
    int16_t km = 0;
    if (!core.duplicate && locator != CancelledMark()) {
      double lon = 0, lat = 0, azimuth = 0;
      LocatorToLonLat(locator, lon, lat);
      DistanceAzimuth(contest.own_lat, lat, contest.own_lon, lon, km, azimuth);
    }
    qso.SetPoints(km);
    WritePoints();
  } else if (locator.empty()) {
    qso.SetPoints(0);
    WritePoints();
  }

  bool new_qso = IsNewQso();
  if (new_qso) {
    qso.time.Set(TimeHHMM());
    qso.date.Set(DateText());
    WritePoints();
    WriteAtColumn(kTimeColumn, Padded(qso.time.Get(), 4));
  }
  if (qso.call.Empty()) return Place::kTop;
  if (qso.serial_received.Empty()) return Place::kSerialReceived;
  WriteAtColumn(kModeColumn, Padded(qso.mode.Get(), 3));

  if (new_qso) {
    CountNewQso(qso);
  } else {
    RecountLog(core.current_qso);
  }
  // The line break: on the last row the window scrolls up by one line.
  if (core.entry_row >= 8) {
    pc::GotoXY(1, 1);
    pc::DelLine();
  }
  WriteQso(core.current_qso);

  if (core.send_after_log && core.current_mode == kModeCw) {
    std::string f3;
    {
      pc::InterruptsOff lock;
      f3 = cw.buffers[2];
    }
    // A call changed after Ins goes out again before the thanks; the blank
    // keeps it from running into the F3 text on the air.
    AppendToSendQueue(core.resend_call ? qso.call.Get() + " " + f3 : f3);
  }
  ++core.current_qso;
  if (core.current_qso > core.next_qso) core.next_qso = core.current_qso;
  DrawStatistics();
  core.entry_row = core.entry_row >= 7 ? 8 : core.entry_row + 1;
  core.qso_number_text = SerialText(core.current_qso);
  core.ins_sent = false;
  core.resend_call = false;
  core.duplicate = false;
  core.duplicate_qso = 0;
  core.send_after_log = false;
  return Place::kTop;
}

Place StoreIfComplete(Place otherwise) {
  if (IsNewQso() && QsoComplete(EntryQso())) return Place::kStore;
  return otherwise;
}

// The top of the loop: draw the line, edit the call, act on the call.
Place TopOfLoop() {
  if (IsNewQso()) PrepareNewLine();
  DrawEntryLine();
  EditCallField(kCallColumn, core.entry_row, 14, EntryQso().call, core.field_exit);
  uint8_t exit = core.field_exit;
  if (EntryQso().call.Empty()) {
    if (exit == kFieldEnter) return Place::kReportSent;
    if (exit == kFieldTab) return Place::kReportReceived;
    if (exit == kFieldSpace) return Place::kLocator;
  }
  WriteAtColumn(kCallColumn, Padded(EntryQso().call.Get(), 14));
  if (exit == kFieldEnter || exit == kFieldTab || exit == kFieldSpace || exit == kFieldBandOrPartial) {
    bool consumed = RunCommand(EntryQso().call.Get());
    LogWindowCurrent();
    WriteAtColumn(kModeColumn, Padded(EntryQso().mode.Get(), 3));
    if (consumed) {
      EntryQso().call.Set("");
      return Place::kTop;
    }
    bool store = false;
    if (IsNewQso()) {
      EntryQso().mode.Set(ModeText(core.current_mode));
      store = exit == kFieldEnter && QsoComplete(EntryQso());
    }
    // The duplicate check runs before a complete line is stored from here
    // too: the call may have changed since it was last checked, and a
    // duplicate must never be scored.
    core.duplicate = CheckDuplicate(EntryQso().call.Get());
    core.duplicate_qso = core.current_qso;
    LogWindowCurrent();
    if (store) return Place::kStore;
    WriteAtColumn(kLocatorColumn, Padded(EntryQso().locator.Get(), 6));
    if (core.duplicate) {
      EntryQso().SetPoints(0);
      WritePoints();
    }
    switch (exit) {
      case kFieldEnter: return Place::kReportSent;
      case kFieldTab: return Place::kReportReceived;
      case kFieldSpace: return Place::kSerialReceived;
      default: return Place::kTop;
    }
  }
  if (exit == kFieldQuit) {
    ConfirmQuit();
    LogWindowCurrent();
  }
  return Place::kTop;
}

void Quit() {
  ConfirmQuit();
  LogWindowCurrent();
}

Place ReportSentField() {
  EditReportField(kReportSentColumn, core.entry_row, 3, EntryQso().report_sent, core.field_exit);
  WriteAtColumn(kReportSentColumn, Padded(EntryQso().report_sent.Get(), 3));
  switch (core.field_exit) {
    case kFieldEnter:
    case kFieldSpace: return StoreIfComplete(Place::kReportReceived);
    case kFieldTab:
    case kFieldWiped: return Place::kTop;
    case kFieldQuit: Quit(); return Place::kReportSent;
    default: return Place::kReportSent;
  }
}

Place ReportReceivedField() {
  EditReportField(kReportReceivedColumn, core.entry_row, 3, EntryQso().report_received, core.field_exit);
  WriteAtColumn(kReportReceivedColumn, Padded(EntryQso().report_received.Get(), 3) + " ");
  switch (core.field_exit) {
    case kFieldEnter: return StoreIfComplete(Place::kSerialReceived);
    case kFieldTab: return Place::kReportSent;
    case kFieldSpace: return Place::kSerialReceived;
    case kFieldRedraw:
    case kFieldKeyboardCw: return Place::kReportReceived;
    case kFieldWiped: return Place::kTop;
    case kFieldQuit: Quit(); return Place::kReportReceived;
    default: return Place::kSerialReceived;
  }
}

Place SerialReceivedField() {
  EditNumberField(kSerialReceivedColumn, core.entry_row, 4, EntryQso().serial_received, core.field_exit);
  PadSerialReceived();
  WriteAtColumn(kSerialReceivedColumn, Padded(EntryQso().serial_received.Get(), 4));
  switch (core.field_exit) {
    case kFieldEnter: return StoreIfComplete(Place::kLocator);
    case kFieldTab: return Place::kReportReceived;
    case kFieldSpace: return Place::kLocator;
    case kFieldWiped: return Place::kTop;
    case kFieldQuit: Quit(); return Place::kSerialReceived;
    default: return Place::kSerialReceived;
  }
}

Place LocatorField() {
  EditLocatorField(kLocatorColumn, core.entry_row, 6, EntryQso().locator, core.field_exit);
  if (!EntryQso().locator.Empty()) WriteAtColumn(kLocatorColumn, Padded(EntryQso().locator.Get(), 6));
  if (EntryQso().call.Empty()) return Place::kTop;
  switch (core.field_exit) {
    case kFieldEnter: return Place::kStore;
    case kFieldTab: return Place::kSerialReceived;
    case kFieldSpace:
    case kFieldWiped: return Place::kTop;
    case kFieldQuit: Quit(); return Place::kLocator;
    default: return Place::kLocator;  // the database hit list comes with the database
  }
}

[[noreturn]] void EntryLoop() {
  Place place = Place::kTop;
  for (;;) {
    switch (place) {
      case Place::kTop: place = TopOfLoop(); break;
      case Place::kReportSent: place = ReportSentField(); break;
      case Place::kReportReceived: place = ReportReceivedField(); break;
      case Place::kSerialReceived: place = SerialReceivedField(); break;
      case Place::kLocator: place = LocatorField(); break;
      case Place::kStore: place = StoreQso(); break;
    }
  }
}

}  // namespace

std::string NormalReport(int mode) { return mode == kModeCw ? "599" : "59 "; }

std::string ModeText(int mode) { return mode == kModeCw ? "CW " : "SSB"; }

void LogWindowCurrent() {
  pc::Window(2, 10, 60, 17);
  pc::TextBackground(2);
  pc::TextColor(15);
}

void DrawMainScreen() {
  pc::Window(1, 1, pc::kScreenColumns, pc::kScreenRows);
  pc::NormVideo();
  pc::ClrScr();
  DrawBox(1, 9, 61, 18, 7);
  // The header sits on the box's top edge: its line characters take the
  // frame's colour so they blend in, the labels stand out.
  static const std::string header =
      "UTC\xCD\xCD\xCD\xCD" "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCDRS\xCDNRS\xCD\xCDRR\xCD\xCDNRR\xCD\xCD\xCDLOC"
      "\xCD\xCD\xCDMODE\xCD\xCD\xCDKM\xCD";
  for (size_t i = 0; i < header.size(); ++i) {
    auto ch = static_cast<uint8_t>(header[i]);
    pc::PutCell(4 + static_cast<int>(i), 9, ch, ch == 205 ? 7 : 11);
  }
  LogWindowCurrent();
  pc::ClrScr();
  pc::TextColor(15);
}

void DrawLogLine(int n, int row) {
  if (!InLog(n)) {
    pc::GotoXY(1, row);
    pc::ClrEol();
    return;
  }
  const QsoRecord& qso = Qso(n);
  WriteFieldAt(kTimeColumn, row, 4, qso.time.Get());
  WriteFieldAt(kCallColumn, row, 14, qso.call.Get());
  WriteFieldAt(kReportSentColumn, row, 3, qso.report_sent.Get());
  WriteFieldAt(kSerialSentColumn, row, 4, ZeroFill23(qso.serial_sent.Get()));
  WriteFieldAt(kReportReceivedColumn, row, 3, qso.report_received.Get());
  WriteFieldAt(kSerialReceivedColumn, row, 4, qso.serial_received.Get());
  WriteFieldAt(kModeColumn, row, 3, qso.mode.Get());
  WriteFieldAt(kLocatorColumn, row, 6, qso.locator.Get());
  pc::GotoXY(kPointsColumn, row);
  pc::Write(PointsText(qso.Points()));
}

int RunQuokalog(int argc, char** argv) {
  StartUp(argc, argv);
  EntryLoop();
}
