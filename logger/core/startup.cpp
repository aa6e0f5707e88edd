// Start-up. Every subsystem starts from its reset, the one source of its
// defaults; then the machine and the contest are prepared in a fixed order.
// The timer goes in last, so nothing keyed runs before the screen and the
// log are ready.
#include "logger/core/startup.h"

#include <string>

#include "logger/core/band_log.h"
#include "logger/core/browse.h"
#include "logger/core/checks.h"
#include "logger/core/core_state.h"
#include "logger/core/entry_line.h"
#include "logger/core/main_screen.h"
#include "logger/core/statistics.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/ports.h"
#include "logger/cw/ptt.h"
#include "logger/cw/timer.h"
#include "logger/locator/locator_state.h"
#include "platform/pc.h"
#include "tui/filelist.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

constexpr int kMaxContestName = 8;
constexpr int kStartBand = 2;  // 144 MHz
constexpr const char* kNamePrompt = "Enter file name (max. 8 char) : ";
constexpr int kExitContestBusy = 1;
constexpr int kExitFolderNotWritable = 5;  // "file access denied"

void Run(void (*step)()) {
  if (step != nullptr) step();
}

// The contest name from the command line, or typed at the prompt below the
// list of contests. The command-line name becomes a file name as well, so it
// passes the same test as a typed one.
std::string ObtainContestName(int argc, char** argv) {
  if (argc > 1 && argv[1] != nullptr) {
    // Cut by characters as the terminal shows them, not by UTF-8 bytes.
    std::string name = UpperCase(pc::CommandLineText(argv[1])).substr(0, kMaxContestName);
    if (ValidName(name)) return name;
    std::string shown = name;
    for (char& c : shown) {
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    }
    pc::WriteLn(" Invalid contest name: " + shown);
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

[[noreturn]] void FolderNotWritable(const std::string& contest) {
  pc::ExitWithMessage(kExitFolderNotWritable,
                      "The folder " + pc::WorkingDirectory() + " cannot be written (" +
                          pc::RunErrorText(pc::LastIoError()) + "): contest " + contest + " cannot be stored there.");
}

// One logger per contest, in a folder it can store in: both settled before
// anything is written, the new-contest dialog included.
void ClaimContest(const std::string& contest) {
  int holder = 0;
  switch (pc::LockContest(contest, holder)) {
    case pc::ContestLock::kTaken: break;
    case pc::ContestLock::kHeldElsewhere:
      pc::ExitWithMessage(kExitContestBusy, "Contest " + contest + " is already open in another quokalog" +
                                                (holder > 0 ? " (process " + std::to_string(holder) + ")" : "") +
                                                "; this one ends without writing anything.");
    case pc::ContestLock::kFailed: FolderNotWritable(contest);
  }
  if (!pc::DirectoryWritable()) FolderNotWritable(contest);
}

// The state of every subsystem below the commands, and the machine.
void PrepareMachine() {
  ResetCoreState();
  ResetCwState();
  ResetLocatorState();
  ZeroStatistics();
  // CapsLock is the SSB PTT key: the transmitter starts released.
  pc::BdaPoke(pc::kBdaKeyboardFlags, static_cast<uint8_t>(pc::BdaPeek(pc::kBdaKeyboardFlags) & ~pc::kCapsLockBit));
  ChooseKeyerVector();
  pc::Window(1, 1, pc::kScreenColumns, pc::kScreenRows);
  pc::NormVideo();
  pc::ClrScr();
  FillPortTables();
  FlushKeys();
}

// The band log of 144 MHz, whatever band the parameter file recorded.
void OpenStartBand() {
  core.current_band = kStartBand;
  BindBandLogFile();
  if (pc::FileExists(core.band_log_file)) {
    LoadBandLog();
    ShowLastLines();
  }
}

}  // namespace

void StartUp(int argc, char** argv, const StartupSteps& steps) {
  PrepareMachine();
  Run(steps.load_before_log);
  AllocateLog(true);

  core.contest_name = ObtainContestName(argc, argv);
  ClaimContest(core.contest_name);
  core.current_band = kStartBand;
  BindBandLogFile();
  core.parameter_file = core.contest_name + ".PAR";
  if (!pc::FileExists(core.parameter_file)) Run(steps.create_contest);
  DrawMainScreen();
  if (pc::FileExists(core.parameter_file)) Run(steps.read_contest);
  OpenStartBand();
  Run(steps.load_after_log);

  CheckDuplicate("");
  ShowUnloadedNotice();  // the info panel was just cleared: say again that the log did not fit
  CwPortName();
  Run(steps.draw_status);
  DrawStatistics();
  // The contest's port is not on this machine: TX would show with nothing keyed.
  if (const std::string missing = MissingPortNotice(); !missing.empty()) {
    StatusLine(19, missing);
    LogWindowCurrent();
  }
  if (core.new_contest) Run(steps.greet_new_contest);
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
