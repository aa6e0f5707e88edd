// The contest parameter file (name + ".PAR") and the new-contest dialog.
//
// The file is ten text lines. It is read at every start and rewritten at every
// orderly quit; a text longer than its field is cut, a number line that does
// not read as a number or an own locator in error stops the program with the
// run-time error report before anything is written (every distance is
// measured from the own locator), and lines missing at the end leave the
// built-in defaults. The CW port stored in it is a keying register address;
// it is only kept when it belongs to a port this machine has.
#include "logger/commands/contest.h"

#include <new>
#include <vector>

#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "logger/cw/macros.h"
#include "logger/cw/messages.h"
#include "logger/cw/ports.h"
#include "logger/cw/timer.h"
#include "logger/locator/geometry.h"
#include "logger/locator/locator_state.h"
#include "logger/version.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

// A damaged file is refused with the report of a number that does not read.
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

void WriteText(int column, int row, int colour, const std::string& text) {
  pc::GotoXY(column, row);
  pc::TextColor(colour);
  pc::Write(text);
}

// The CW PORT menu. With no port at all there is nothing to choose and the
// port keeps the parallel-1 fallback; with a single port its row is preselected.
void ChooseCwPort() {
  const int rows = cw.serial_count + cw.parallel_count;
  if (rows == 0) {
    SetKeyingRegister(ParallelFallback());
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
    if (i <= cw.serial_count) {
      pc::Write(n + ". COM" + n);
    } else {
      pc::Write(n + ". LPT" + std::to_string(i - cw.serial_count));
    }
  }
  int initial = rows >= 2 ? 1 : 0;
  int index = MenuSelectKeep(2, 1, 15, rows, initial, 32, hot_keys);
  if (index < 0 || index >= rows) index = initial;
  if (index < cw.serial_count) {
    SetKeyingRegister(SerialRegister(index));
    InstallKeyingSet(KeyingKind::kSerial);
  } else {
    SetKeyingRegister(ParallelRegister(index - cw.serial_count));
    InstallKeyingSet(KeyingKind::kParallel);
  }
  CloseWindow();
}

// The texts the dialog edits, kept over a second round.
struct StationFields {
  std::string call, locator, op, home, portable;
};

// The box and its title. The address fields reach over the right edge while
// they are edited, so it is drawn again when they are left.
void DrawDialogFrame() {
  DrawBox(1, 2, 79, 22, 11);
  WriteText(26, 2, 11, std::string("QUOKALOG ver. ") + kLoggerVersion);
  pc::TextColor(7);
}

void DrawDialog(const StationFields& typed) {
  pc::Window(1, 1, 80, 25);
  pc::ClrScr();
  DrawDialogFrame();
  static const char* const kLabels[6] = {"C  A  L  L      :", "LOCATOR         :", "OPERATOR        :",
                                         "HOME ADRESS     :", "PORTABLE ADRESS :", "C L A S S       :"};
  for (int i = 0; i < 6; ++i) WriteText(5, 5 + 2 * i, 15, kLabels[i]);
  WriteText(5, 20, 12, "FILE NAME  :  " + core.band_log_file + "  &  " + core.parameter_file);
  // On a second round the values typed so far stand in their fields.
  const std::string* texts[5] = {&typed.call, &typed.locator, &typed.op, &typed.home, &typed.portable};
  for (int i = 0; i < 5; ++i)
    if (!texts[i]->empty()) WriteText(26, 5 + 2 * i, 7, *texts[i]);
  pc::TextColor(7);
}

// Esc in the call field ends the program at once: nothing is written.
[[noreturn]] void AbandonNewContest() {
  pc::Window(1, 1, 80, 25);
  pc::NormVideo();
  pc::ClrScr();
  pc::ExitProgram(0);
}

void EditStation(StationFields& typed) {
  uint8_t exit_code = 0;
  for (;;) {
    EditField(26, 5, 14, typed.call, exit_code);
    if (exit_code == kExitEsc) AbandonNewContest();
    if ((exit_code == kExitEnter || exit_code == kExitDown) && typed.call.empty()) continue;
    break;
  }
  // Every exit, Esc too, leaves the locator only once it is well formed:
  // every distance is measured from it.
  for (;;) {
    EditField(26, 7, 6, typed.locator, exit_code);
    if (LocatorWellFormed(typed.locator)) break;
    typed.locator.clear();
  }
  do EditField(26, 9, 35, typed.op, exit_code);
  while (exit_code != kExitEnter && exit_code != kExitDown);
  do {
    EditField(26, 11, 55, typed.home, exit_code);
    DrawDialogFrame();
  } while (exit_code != kExitEnter && exit_code != kExitDown);
  EditField(26, 13, 55, typed.portable, exit_code);
  DrawDialogFrame();
}

// The CATEGORY menu; the class is written in its field, the cursor after it.
std::string ChooseCategory() {
  pc::TextBackground(0);
  OpenWindow(50, 5, 73, 8, " CATEGORY ", 14, 15);
  pc::ClrScr();
  pc::GotoXY(3, 1);
  pc::Write("1. SINGLE-OP");
  pc::GotoXY(3, 2);
  pc::Write("2. MULTI-OP");
  const int category = MenuSelectKeep(2, 1, 22, 2, 0, 32, "12");
  std::string contest_class = category == 1 ? "MULTI-OP" : "SINGLE-OP";
  CloseWindow();
  WriteText(26, 15, 7, PadRight(contest_class, 12));
  pc::GotoXY(26 + static_cast<int>(contest_class.size()), 15);
  return contest_class;
}

}  // namespace

ContestState contest;

void ResetContestState() {
  contest.~ContestState();
  new (&contest) ContestState();
}

void NewContestDialog() {
  StationFields typed{contest.own_call, locator_state.own_locator, contest.operator_name, contest.home_address,
                      contest.portable_address};
  std::string contest_class;
  for (;;) {
    DrawDialog(typed);
    EditStation(typed);
    contest_class = ChooseCategory();
    ChooseCwPort();
    contest.own_call = Cut(typed.call, kShortText);
    SetOwnLocator(Cut(typed.locator, kShortText));
    contest.operator_name = Cut(typed.op, kShortText);
    contest.home_address = Cut(typed.home, kLongText);
    contest.portable_address = Cut(typed.portable, kLongText);
    contest.contest_class = contest_class;

    pc::Write("       Enter to accept...");
    if (ReadKey() == key::kEnter) break;
  }
  SetMacroOwnCall(contest.own_call);
  SetDefaultBuffers();
  if (!pc::FileExists("DEFAULT.SET")) SaveDefaultSetup();
  WriteContestParameters();
  MarkNewContest();
}

void ReadContestParameters() {
  const std::string& file = core.parameter_file;
  std::vector<std::string> lines;
  if (!pc::ReadTextLines(file, lines)) {
    pc::RunIoError(100, "ReadContestParameters", file);
  }
  // Numbers and the own locator first: a damaged file changes nothing
  // before the error report.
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
  // No operating time is negative: such a line is damage.
  if (operating_time < 0) pc::RunError(kIoErrorBadNumber, "ReadContestParameters", file);
  const std::string own_locator = lines.size() > 1 ? Cut(lines[1], kShortText) : locator_state.own_locator;
  if (!LocatorWellFormed(own_locator)) pc::RunError(kIoErrorBadNumber, "ReadContestParameters", file);

  auto text = [&](size_t index, std::string& field, size_t max) {
    if (index < lines.size()) field = Cut(lines[index], max);
  };
  text(0, contest.own_call, kShortText);
  SetMacroOwnCall(contest.own_call);
  SetOwnLocator(own_locator);
  text(2, contest.operator_name, kShortText);
  text(3, contest.home_address, kLongText);
  text(4, contest.portable_address, kLongText);
  text(5, contest.contest_class, kClassText);
  UseStoredKeyingRegister(static_cast<uint16_t>(cw_port));
  SetOperatingTime(operating_time);
  if (lines.size() > 8) {
    std::string db = Cut(lines[8], kDbText);
    if (db == "AU") SetDatabaseState(kDbAu);
    if (db == "ON") SetDatabaseState(kDbOn);
    if (db == "OFF") SetDatabaseState(kDbOff);
  }
  // The stored band is read but the logger always starts on 144 MHz, whose
  // log start-up loads: taking the band from here would label that log with
  // another band and let a band change write it into the wrong file.
  (void)band;
}

void WriteContestParameters() {
  std::vector<std::string> lines = {
      contest.own_call,
      locator_state.own_locator,
      contest.operator_name,
      contest.home_address,
      contest.portable_address,
      contest.contest_class,
      std::to_string(cw.keying_register.load(std::memory_order_relaxed)),
      std::to_string(cw.operating_time.load(std::memory_order_relaxed)),
      DatabaseStateText(setup.database_state),
      std::to_string(core.current_band),
  };
  if (!pc::WriteTextLines(core.parameter_file, lines)) {
    pc::RunIoError(101, "WriteContestParameters", core.parameter_file);
  }
}
