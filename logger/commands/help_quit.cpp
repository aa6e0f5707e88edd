// The help pages, the orderly quit and the screen saver.
//
// The help is 61 lines shown 23 at a time in a whole-screen window; the quit
// writes everything that must survive (parameter file, band log) only after
// the timer is removed and the keying lines released, and the same writes run
// without the question on SIGTERM and SIGHUP. The screen saver blacks out the
// screen behind a falling line of text until a key is waiting, and leaves that
// key for the entry line.
#include "logger/commands/help_quit.h"

#include <array>
#include <cstdint>

#include "logger/commands/contest.h"
#include "logger/commands/setup.h"
#include "logger/core/band_log.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/cw/ptt.h"
#include "logger/cw/timer.h"
#include "logger/version.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

constexpr int kHelpRows = 23;
constexpr int kHelpLastTop = 38;  // the last page shows lines 39-61

const std::array<const char*, 61> kHelpLines = {
    "IMPORTANT!!! - use a terminal of at least 80x25 with Alt sending Esc",
    "",
    "  C O M M A N D S             PAGE 1             ESC,PgUp,PgDn,\x18,\x19",
    " =================",
    "SOUND,SOUNDnnn   -  CW sidetone OFF/ON (nnn = freq.; 0 = OFF)",
    "COM1..4,LPT1..2  -  redirect CW out to COM1..4,LPT1..2)",
    "ABBREV           -  CW abbreviation ON/OFF",
    "QRQnn            -  CW acceleration (nn = WPM))",
    "CQCQnn           -  F1 (CQ) loop ON/OFF(nn = delay;default = 3sec)",
    "AURORA           -  toggle AURORA reports (i.e.  59A)",
    "MEM              -  QSO memory available",
    "LOC              -  locator WKD list",
    "QRB              -  distance calculator",
    "DBASEAU -ON -OFF -  toggle DBASE function AUTOUPDATE/ON/OFF",
    "DBLEFT           -  DBase memory available",
    "ADIF             -  conversion log ADIF (for AUTO IMPORT)",
    "CHK              -  instant call checking ON / OFF",
    "PRINTLOG         -  log and report print(ASCII file)",
    "HELP (Alt-H)     -  help",
    "QUIT (Alt-X)     -  save log and quit",
    "Command QRQnn sets CW-acceleriation speed for \"+\" marked parts",
    "of the CW buffers. Command CQCQnn enable/disable F1 loop with nn ",
    "delay, until ESC key is pressed. F1 activates lopp again after",
    "temporary stop. PRINTLOG procedure creates file with the same name",
    "but with band ext.(i.e  EVHF.70C , EVHF.2M , EVHF.23C).",
    "",
    "  K E Y S                      PAGE 2             ESC,PgUp,PgDn,\x18,\x19",
    " =========",
    "PgUp,PgDn          -  page  UP / DOWN",
    "F1..F10,INS        -  send CW buffer F1..F10, F10=INS",
    "CapsLock,#,<       -  PTT function on SSB (#,< disable CapsLock key)",
    "Ctr-PgUp,Ctr-PgDn  -  CW speed UP / DOWN by 10 LPM",
    "Ctr-ArR,Ctr_ArL    -  CW speed UP / DOWN by 2 LPM",
    "Alt-F3,Alt-F4      -  mode change SSB/CW",
    "Sft-F1..Sft-F10    -  set CW buffers",
    "Alt-I              -  write mode (INSERT/OVERWRITE)",
    "Alt-K              -  CW from KEYBOARD ON / OFF",
    "Alt-F / Alt-T      -  DATE and TIME edit / set sys TIME /DATE",
    "Alt-F8,Alt-W,F11   -  wipe QSO or mark as \"unvalid\"",
    "Alt-D              -  search DBase(if AUTOUPDATE or ON)",
    "Ctr-Home,Ctr-End   -  cursor scroll to BEGINING / END of the log",
    "Home,End           -  cursor jump to BEGINING / END of the field",
    "SPACE              -  cursor jump from CALL <-> NRR and back again",
    "Alt-P              -  partial call check",
    "Alt-B,Alt-E        -  jump to BEGINING / END of the log",
    "Alt-1..8           -  change band 50 MHz .... 10GHz",
    "Alt-0              -  jump to #QSO",
    "Ctr-F1..Ctr-F4     -  set CW dot/dash/space ratio",
    "Tab                -  back to the previous field",
    "Alt-C              -  show country WKD",
    "Alt-S              -  search CALL and LOC field in the log",
    "Alt-N              -  notebook, (Ctr-Ent = copy record to log)",
    "Ctr-D              -  save default setup (start setup)",
    "Ctr-S              -  save operator related setup",
    "Ctr-L              -  load operator related setup",
    "Ctr-B              -  check call on bands (multi-band operation)",
    "Ctr-X              -  delete last DBase record",
    "Alt-M              -  scren save",
    "+ (at line end)    -  write QSO + send F3",
    "",
    "Newer versions: see the project's release page",
};

void ShowHelpPage(int top) {
  pc::ClrScr();
  for (int row = 1; row <= kHelpRows; ++row) {
    const char* line = kHelpLines[static_cast<size_t>(top + row - 1)];
    pc::GotoXY(6, row);
    pc::TextColor(line[0] == ' ' ? 11 : 14);
    pc::Write(line);
  }
}

// A small generator for the screen saver: where the text falls is of no
// consequence, only that it moves about.
struct SaverRandom {
  uint32_t state;
  int Next(int low, int high) {  // low..high inclusive
    state = state * 1664525u + 1013904223u;
    if (high < low) high = low;
    return low + static_cast<int>((state >> 8) % static_cast<uint32_t>(high - low + 1));
  }
};

}  // namespace

void ShowHelp() {
  // The TX/RX letters would otherwise be written over the help text.
  HoldTxIndicator(true);
  pc::TextBackground(1);
  OpenWindow(1, 1, 80, 25, " H E L P ", 11, 12);
  int top = 0;
  for (;;) {
    ShowHelpPage(top);
    uint16_t key = ReadKey();
    if (key < 256) {
      if (key == key::kEsc) break;
      continue;
    }
    switch (key) {
      case key::kUp:
        if (top > 0) --top;
        break;
      case key::kDown:
        if (top < kHelpLastTop) ++top;
        break;
      case key::kPgDn:
        top = top > 14 ? kHelpLastTop : top + kHelpRows;
        break;
      case key::kPgUp:
        top = top > kHelpRows ? top - kHelpRows : 0;
        break;
      default:
        break;
    }
  }
  CloseWindow();
  HoldTxIndicator(false);
  pc::TextBackground(kLogBackground);
}

void ConfirmQuit() {
  OpenWindow(18, 22, 45, 24, " QUIT ", 12, 14);
  pc::ClrScr();
  pc::GotoXY(2, 1);
  pc::Write("  Are you sure ?  (Y/N) ");
  pc::GotoXY(21, 1);
  // ReadKey also takes the scan code of an extended key, which cancels.
  uint16_t key = ReadKey();
  CloseWindow();
  if (key == 'Y' || key == 'y' || key == key::kEnter) QuitWrites();
  LogWindowCurrent();
  WriteOnEntryRow(kCallColumn, std::string(14, ' '));
  pc::GotoXY(kCallColumn, core.entry_row);
}

namespace {
void (*further_quit_writes)() = nullptr;
}  // namespace

void SetFurtherQuitWrites(void (*writes)()) { further_quit_writes = writes; }

void QuitWrites() {
  // The keying lines are released and the timer is gone before any write.
  RemoveTimer();
  pc::NormVideo();
  pc::Window(1, 1, 80, 25);
  pc::ClrScr();
  // Everything that must survive the run, each written whole: the parameter
  // file, the current band's log and, in AU when it changed, the database.
  WriteContestParameters();
  RewriteBandLog();
  if (further_quit_writes != nullptr) further_quit_writes();
  pc::ExitProgram(0);
}

void ShowScreenSaver() {
  ScreenSaver(std::string("QUOKALOG ver ") + kLoggerVersion + "  op." + contest.own_call);
}

void ScreenSaver(const std::string& text) {
  // The operating time stands still while nobody is at the keyboard.
  const bool counting = PauseOperatingTime();
  std::array<uint8_t, pc::kVideoBytes> saved{};
  for (int i = 0; i < pc::kVideoBytes; ++i) saved[static_cast<size_t>(i)] = pc::VideoPeek(i);

  constexpr int kCells = pc::kScreenColumns * pc::kScreenRows;
  const int length = static_cast<int>(text.size());
  pc::DateTime now = pc::Now();
  SaverRandom random{static_cast<uint32_t>(now.hour * 360000 + now.minute * 6000 + now.second * 100 +
                                           now.hundredths) | 1u};
  int p = 0;
  uint8_t colour = 1;
  bool first = true;
  while (!pc::KeyPressed()) {
    if (first || p > kCells) {
      p = random.Next(1, 79 - length);
      colour = static_cast<uint8_t>(random.Next(1, 14));
      first = false;
    }
    for (int cell = 0; cell < kCells; ++cell) {
      int k = cell - (p + 1);
      if (k >= 0 && k < length) {
        pc::VideoPoke(cell * 2, static_cast<uint8_t>(text[static_cast<size_t>(k)]));
        pc::VideoPoke(cell * 2 + 1, colour);
      } else {
        pc::VideoPoke(cell * 2 + 1, 0);
      }
    }
    DelayMs(static_cast<uint32_t>(2500 / p + 140));
    p += pc::kScreenColumns;
  }

  for (int i = 0; i < pc::kVideoBytes; ++i) pc::VideoPoke(i, saved[static_cast<size_t>(i)]);
  pc::NormVideo();
  ResumeOperatingTime(counting);
}
