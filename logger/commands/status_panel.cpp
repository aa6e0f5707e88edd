// The status panel at the top of the main screen, its two corner areas and the
// message line.
//
// The panel (columns 2-60, rows 1-8, white on red) shows the CW settings, the
// contest and the port; commands rewrite single values of it through
// PanelWrite at fixed panel positions. Every write outside the log window
// ends with the log window current again, background 2, the cursor where it
// was in it.
#include "logger/commands/status_panel.h"

#include <cmath>

#include "logger/commands/contest.h"
#include "logger/commands/setup.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/cw/cw_state.h"
#include "logger/version.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

const char* OnOff(bool on) { return on ? "ON " : "OFF"; }

void Label(int column, int row, const std::string& label, const std::string& value) {
  pc::GotoXY(column, row);
  pc::TextColor(15);
  pc::Write(label + value);
}

// Back to the log window, with the cursor where it stood there.
struct LogCursorKeeper {
  bool in_log_window = LogWindowIsCurrent();
  int x = pc::WhereX(), y = pc::WhereY();
  ~LogCursorKeeper() {
    LogWindowCurrent();
    if (in_log_window) pc::GotoXY(x, y);
  }
};

}  // namespace

void DrawStatusPanel(const std::string& port_name, const std::string& setup_name) {
  setup.setup_name = setup_name.substr(0, 12);

  pc::TextBackground(3);
  pc::Window(62, 23, 80, 25);
  pc::ClrScr();
  pc::Write("    Alt-H   HELP");
  pc::WriteLn();
  pc::Write("    Alt-X   QUIT");
  pc::WriteLn();
  pc::Window(62, 1, 80, 1);
  pc::ClrScr();
  pc::Write("  TIME -");

  pc::TextBackground(4);
  pc::Window(kStatusPanelLeft, kStatusPanelTop, kStatusPanelRight, kStatusPanelBottom);
  pc::ClrScr();
  DrawBox(2, 1, 58, 3, 15);
  Label(10, 2, "", std::string("QUOKALOG ver ") + kLoggerVersion);

  int delay_s = static_cast<int>(std::lround(cw.cq_loop_delay.load(std::memory_order_relaxed) / 18.0));
  bool tone = cw.sidetone_on.load(std::memory_order_relaxed) != 0;
  Label(5, 4, "F I L E   -   ", UpperCase(core.contest_name));
  Label(5, 5, "C A L L   -   ", contest.own_call);
  Label(5, 6, "CW ACCEL. -   ", std::to_string(cw.acceleration_wpm) + " WPM");
  Label(5, 7, "CW PORT   -   ", port_name);
  Label(5, 8, "S E T U P -   ", setup.setup_name);
  Label(33, 4, "CW TONE   -  ",
        tone ? std::to_string(cw.sidetone_hz.load(std::memory_order_relaxed)) + " Hz" : std::string("OFF  "));
  Label(33, 5, "S P E E D -  ", std::to_string(cw.speed_wpm) + " WPM");
  Label(33, 6, "CW ABBREV -  ", OnOff(cw.abbreviation));
  Label(33, 7, "DBASE/CHK -  ",
        PadRight(DatabaseStateText(setup.database_state), 3) + (core.instant_check ? " / ON " : " / OFF"));
  Label(33, 8, "F1 LOOP   -  ",
        cw.cq_loop_on.load(std::memory_order_relaxed) ? "ON " + std::to_string(delay_s) + " sec." : std::string("OFF"));
  LogWindowCurrent();
}

void PanelWrite(int column, int row, const std::string& text) {
  LogCursorKeeper keep;
  pc::Window(kStatusPanelLeft, kStatusPanelTop, kStatusPanelRight, kStatusPanelBottom);
  pc::TextBackground(4);
  pc::TextColor(15);
  pc::GotoXY(column, row);
  pc::Write(text);
}

void MessageLine(int right_column, const std::string& text) {
  LogCursorKeeper keep;
  pc::Window(3, 25, right_column, 25);
  pc::TextBackground(6);
  pc::TextColor(15);
  pc::ClrScr();
  pc::Write(text);
}
