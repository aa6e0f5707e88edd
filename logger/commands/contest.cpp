// The contest parameter file (name + ".PAR"), the new-contest dialog and the
// CW port name.
//
// The file is ten text lines. It is read at every start and rewritten at every
// orderly quit; a text longer than its field is cut, a number line that does
// not read as a number stops the program with the run-time error report
// before anything is written, and lines missing at the end leave the built-in
// defaults. The CW port stored in it is a keying register address; it is only
// kept when it belongs to a port this machine has.
#include "logger/commands/contest.h"

#include <new>
#include <vector>

#include "logger/commands/setup.h"
#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "logger/locator/geometry.h"
#include "logger/version.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

constexpr int kIoErrorBadNumber = 106;
constexpr size_t kShortText = 35, kLongText = 255, kClassText = 12, kDbText = 6;

std::string Cut(const std::string& text, size_t max) { return text.size() > max ? text.substr(0, max) : text; }

// The run time reads a number with blanks around it, nothing else.
bool ReadNumber(const std::string& line, int32_t& value) {
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  size_t last = line.find_last_not_of(" \t");
  return StrToInt(line.substr(first, last - first + 1), value);
}

// The keying register of a port (index 0-based): a serial port keys through
// its modem control register (base + 4), a parallel port through its control
// register (base + 2).
uint16_t SerialRegister(int i) { return static_cast<uint16_t>(contest.serial_base[i] + 4); }
uint16_t ParallelRegister(int j) { return static_cast<uint16_t>(contest.parallel_base[j] + 2); }

// The port of this machine a keying register belongs to; kNone when none.
// Parallel ports are matched after serial ones, so they win a tie.
struct KeyingPort {
  KeyingKind kind = KeyingKind::kNone;
  int number = 0;  // 1-based
};
KeyingPort PortOfRegister(uint16_t reg) {
  KeyingPort port;
  for (int i = 0; i < contest.serial_count; ++i)
    if (reg == SerialRegister(i)) port = {KeyingKind::kSerial, i + 1};
  for (int j = 0; j < contest.parallel_count; ++j)
    if (reg == ParallelRegister(j)) port = {KeyingKind::kParallel, j + 1};
  return port;
}

uint16_t ParallelFallback() { return ParallelRegister(0); }

void SetDefaultBuffers() {
  static const char* const kDefaults[10] = {"CQ TEST %5 %5", "%2%3", "TU %5", "%5", nullptr,
                                            "%4", "QRZ? %5", "CL?", "SRI QSO B4", "%1 %2%3 %4"};
  pc::InterruptsOff off;
  for (int i = 0; i < 10; ++i)
    if (kDefaults[i] != nullptr) cw.buffers[i] = kDefaults[i];
}

void WriteText(int column, int row, int colour, const std::string& text) {
  pc::GotoXY(column, row);
  pc::TextColor(colour);
  pc::Write(text);
}

// The CW PORT menu. With no port at all there is nothing to choose and the
// port keeps the parallel-1 fallback; with a single port its row is preselected.
void ChooseCwPort() {
  int rows = contest.serial_count + contest.parallel_count;
  if (rows == 0) {
    cw.keying_register.store(ParallelFallback(), std::memory_order_relaxed);
    return;
  }
  pc::TextBackground(0);
  OpenWindow(57, 10, 73, 11 + rows, " CW PORT ", 14, 15);
  pc::ClrScr();
  std::string hot_keys;
  for (int i = 1; i <= rows; ++i) {
    std::string n = std::to_string(i);
    hot_keys += n;
    pc::GotoXY(4, i);
    if (i <= contest.serial_count) {
      pc::Write(n + ". COM" + n);
    } else {
      pc::Write(n + ". LPT" + std::to_string(i - contest.serial_count));
    }
  }
  int initial = rows >= 2 ? 1 : 0;
  int index = MenuSelectKeep(2, 1, 15, rows, initial, 32, hot_keys);
  if (index < 0 || index >= rows) index = initial;
  if (index < contest.serial_count) {
    cw.keying_register.store(SerialRegister(index), std::memory_order_relaxed);
    InstallKeyingSet(KeyingKind::kSerial);
  } else {
    cw.keying_register.store(ParallelRegister(index - contest.serial_count), std::memory_order_relaxed);
    InstallKeyingSet(KeyingKind::kParallel);
  }
  CloseWindow();
}

}  // namespace

ContestState contest;

void ResetContestState() {
  contest.~ContestState();
  new (&contest) ContestState();
}

void FillPortTables() {
  contest.serial_count = SerialPortCount();
  if (contest.serial_count > 4) contest.serial_count = 4;
  if (contest.serial_count < 0) contest.serial_count = 0;
  for (int i = 0; i < 4; ++i) contest.serial_base[i] = i < contest.serial_count ? SerialPortBase(i + 1) : 0;
  contest.parallel_count = ParallelPortCount();
  if (contest.parallel_count > 3) contest.parallel_count = 3;  // the BIOS table holds three
  if (contest.parallel_count < 0) contest.parallel_count = 0;
  for (int j = 0; j < 4; ++j) contest.parallel_base[j] = j < contest.parallel_count ? ParallelPortBase(j + 1) : 0;
}

void NewContestDialog() {
  std::string call = contest.own_call, locator = contest.own_locator, op = contest.operator_name;
  std::string home = contest.home_address, portable = contest.portable_address;
  uint8_t exit_code = 0;
  for (;;) {
    pc::Window(1, 1, 80, 25);
    pc::ClrScr();
    DrawBox(1, 2, 79, 22, 11);
    WriteText(26, 2, 11, std::string("QUOKALOG ver. ") + kLoggerVersion);
    static const char* const kLabels[6] = {"C  A  L  L      :", "LOCATOR         :", "OPERATOR        :",
                                           "HOME ADRESS     :", "PORTABLE ADRESS :", "C L A S S       :"};
    for (int i = 0; i < 6; ++i) WriteText(5, 5 + 2 * i, 15, kLabels[i]);
    WriteText(5, 20, 12, "FILE NAME  :  " + core.band_log_file + "  &  " + core.parameter_file);
    // On a second round the values typed so far stand in their fields.
    const std::string* typed[5] = {&call, &locator, &op, &home, &portable};
    for (int i = 0; i < 5; ++i)
      if (!typed[i]->empty()) WriteText(26, 5 + 2 * i, 7, *typed[i]);
    pc::TextColor(7);

    for (;;) {
      EditField(26, 5, 14, call, exit_code);
      if (exit_code == kExitEsc) {
        pc::Window(1, 1, 80, 25);
        pc::NormVideo();
        pc::ClrScr();
        pc::ExitProgram(0);
      }
      if ((exit_code == kExitEnter || exit_code == kExitDown) && call.empty()) continue;
      break;
    }
    // Every exit, Esc too, leaves the locator only once it is well formed
    // (the exempt text is one no six-character field can equal).
    for (;;) {
      EditField(26, 7, 6, locator, exit_code);
      if (locator.size() == 6 && !LocatorError(locator, std::string(7, ' '))) break;
      locator.clear();
    }
    do EditField(26, 9, 35, op, exit_code);
    while (exit_code != kExitEnter && exit_code != kExitDown);
    do EditField(26, 11, 55, home, exit_code);
    while (exit_code != kExitEnter && exit_code != kExitDown);
    EditField(26, 13, 55, portable, exit_code);

    pc::TextBackground(0);
    OpenWindow(50, 5, 73, 8, " CATEGORY ", 14, 15);
    pc::ClrScr();
    pc::GotoXY(3, 1);
    pc::Write("1. SINGLE-OP");
    pc::GotoXY(3, 2);
    pc::Write("2. MULTI-OP");
    int category = MenuSelectKeep(2, 1, 22, 2, 0, 32, "12");
    std::string contest_class = category == 1 ? "MULTI-OP" : "SINGLE-OP";
    CloseWindow();
    WriteText(26, 15, 7, PadRight(contest_class, 12));
    pc::GotoXY(26 + static_cast<int>(contest_class.size()), 15);

    ChooseCwPort();

    contest.own_call = Cut(call, kShortText);
    contest.own_locator = Cut(locator, kShortText);
    contest.operator_name = Cut(op, kShortText);
    contest.home_address = Cut(home, kLongText);
    contest.portable_address = Cut(portable, kLongText);
    contest.contest_class = contest_class;

    pc::Write("       Enter to accept...");
    if (ReadKey() == key::kEnter) break;
  }
  LocatorToLonLat(contest.own_locator, contest.own_lon, contest.own_lat);
  SetDefaultBuffers();
  if (!pc::FileExists("DEFAULT.SET")) SaveDefaultSetup();
  WriteContestParameters();
  core.new_contest = true;
}

void ReadContestParameters() {
  const std::string& file = core.parameter_file;
  std::vector<std::string> lines;
  if (!pc::ReadTextLines(file, lines)) {
    pc::RunIoError(100, "ReadContestParameters", file);
  }
  // Numbers first: a damaged file changes nothing before the error report.
  int32_t cw_port = cw.keying_register.load(std::memory_order_relaxed);
  int32_t operating_time = cw.operating_time.load(std::memory_order_relaxed);
  int32_t band = core.current_band;
  struct NumberLine {
    size_t index;
    int32_t* value;
  };
  for (const NumberLine& n : {NumberLine{6, &cw_port}, NumberLine{7, &operating_time}, NumberLine{9, &band}}) {
    if (n.index < lines.size() && !ReadNumber(lines[n.index], *n.value))
      pc::RunError(kIoErrorBadNumber, "ReadContestParameters", file);
  }

  auto text = [&](size_t index, std::string& field, size_t max) {
    if (index < lines.size()) field = Cut(lines[index], max);
  };
  text(0, contest.own_call, kShortText);
  text(1, contest.own_locator, kShortText);
  text(2, contest.operator_name, kShortText);
  text(3, contest.home_address, kLongText);
  text(4, contest.portable_address, kLongText);
  text(5, contest.contest_class, kClassText);
  cw.keying_register.store(static_cast<uint16_t>(cw_port), std::memory_order_relaxed);
  cw.operating_time.store(operating_time, std::memory_order_relaxed);
  if (lines.size() > 8) {
    std::string db = Cut(lines[8], kDbText);
    if (db == "AU") contest.database_state = kDbAu;
    if (db == "ON") contest.database_state = kDbOn;
    if (db == "OFF") contest.database_state = kDbOff;
  }
  // The stored band is read but the logger always starts on 144 MHz, whose
  // log start-up loads: taking the band from here would label that log with
  // another band and let a band change write it into the wrong file.
  (void)band;

  uint16_t reg = cw.keying_register.load(std::memory_order_relaxed);
  if (PortOfRegister(reg).kind == KeyingKind::kNone) cw.keying_register.store(ParallelFallback(), std::memory_order_relaxed);
  LocatorToLonLat(contest.own_locator, contest.own_lon, contest.own_lat);
}

void WriteContestParameters() {
  std::vector<std::string> lines = {
      contest.own_call,
      contest.own_locator,
      contest.operator_name,
      contest.home_address,
      contest.portable_address,
      contest.contest_class,
      std::to_string(cw.keying_register.load(std::memory_order_relaxed)),
      std::to_string(cw.operating_time.load(std::memory_order_relaxed)),
      DatabaseStateText(contest.database_state),
      std::to_string(core.current_band),
  };
  if (!pc::WriteTextLines(core.parameter_file, lines)) {
    pc::RunIoError(101, "WriteContestParameters", core.parameter_file);
  }
}

const char* DatabaseStateText(int state) {
  switch (state) {
    case kDbOn: return "ON";
    case kDbOff: return "OFF";
    default: return "AU";
  }
}

std::string CwPortName() {
  const KeyingPort port = PortOfRegister(cw.keying_register.load(std::memory_order_relaxed));
  std::string name;
  if (port.kind == KeyingKind::kNone) {
    // A register that is no port of this machine is never written.
    InstallKeyingSet(KeyingKind::kNone);
  } else {
    name = (port.kind == KeyingKind::kSerial ? "COM" : "LPT") + std::to_string(port.number);
    InstallKeyingSet(port.kind);
    PttOff();
    AbortSending();
  }
  contest.cw_port_name = name;
  return name;
}
