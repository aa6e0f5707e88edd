// Moving the entry line through the log, and the two small dialogs that edit
// a contact's time and date and the logger's clock.
//
// The invariant kept by every move: row EntryRow of the log window shows
// contact CurrentQso, row r shows contact CurrentQso - EntryRow + r, and
// CurrentQso stays in 1..NextQso. The moves store nothing. Rows for numbers
// beyond the records allocated for the band are drawn blank, so no record
// beyond the capacity is ever read. The clock dialog moves the logger's own
// clock offset; the system clock is never touched.
#include "logger/core/browse.h"

#include <string>

#include "logger/core/core_state.h"
#include "logger/core/editors.h"
#include "logger/core/main_screen.h"
#include "platform/pc.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

// The contact number is read as one line of input, the whole of it: leading
// zeros count for nothing.
constexpr int kJumpLineMax = 127;

// Two characters of a clock text as a number; anything that is not one
// counts as 0.
int NumberAt(const std::string& text, size_t pos) {
  int32_t value = 0;
  if (pos >= text.size() || !StrToInt(text.substr(pos, 2), value) || value < 0) return 0;
  return value;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void WriteLabel(int row, const std::string& label, const std::string& value) {
  pc::GotoXY(2, row);
  pc::Write(label + value);
}

// The moves that end on a known row put the cursor at the call field.
void CursorToCall() { pc::GotoXY(8, core.entry_row); }


// The window both time-and-date dialogs use, at columns left..left+27 of rows
// 10-13: the time field first; from it Esc closes and any other exit goes on
// to the date; from the date Up or Down go back to the time and any other exit
// closes. Each callback runs when its field is left with Enter.
template <typename OnTimeEnter, typename OnDateEnter>
void TimeDateDialog(int left, const std::string& title, std::string& time, std::string& date,
                    OnTimeEnter on_time_enter, OnDateEnter on_date_enter) {
  OpenWindow(left, 10, left + 27, 13, title, 10, 11);
  pc::ClrScr();
  WriteLabel(1, "TIME : ", time);
  WriteLabel(2, "DATE : ", date);
  bool on_time = true;
  for (;;) {
    uint8_t exit_code = kExitEditing;
    if (on_time) {
      EditField(9, 1, 5, time, exit_code);
      if (exit_code == kExitEsc) break;
      if (exit_code == kExitEnter) on_time_enter();
      on_time = false;
    } else {
      EditField(9, 2, 7, date, exit_code);
      if (exit_code == kExitUp || exit_code == kExitDown) {
        on_time = true;
        continue;
      }
      if (exit_code == kExitEnter) on_date_enter();
      break;
    }
  }
  CloseWindow();
  pc::TextBackground(2);
}

}  // namespace

void RedrawLogWindow(int direction) {
  const int first = direction == 0 ? core.current_qso : core.current_qso - (kLogRows - 1);
  for (int row = 1; row <= kLogRows; ++row) {
    const int n = first + row - 1;
    if (InLog(n)) {
      DrawLogLine(n, row);
    } else {
      pc::GotoXY(1, row);
      pc::ClrEol();
    }
  }
}

bool LineUp() {
  if (core.current_qso <= 1) return false;
  --core.current_qso;
  if (core.entry_row == 1) {
    RedrawLogWindow(0);
  } else {
    --core.entry_row;
  }
  return true;
}

bool LineDown() {
  if (core.current_qso >= core.next_qso) return false;
  ++core.current_qso;
  if (core.entry_row == kLogRows) {
    RedrawLogWindow(1);
  } else {
    ++core.entry_row;
  }
  return true;
}

bool PageUp() {
  if (core.current_qso <= 1) return false;
  CursorHidden();
  for (int i = 0; i < kLogRows && core.current_qso > 1; ++i) LineUp();
  RestoreEditCursor();
  return true;
}

bool PageDown() {
  if (core.current_qso >= core.next_qso) return false;
  CursorHidden();
  for (int i = 0; i < kLogRows && core.current_qso < core.next_qso; ++i) LineDown();
  RestoreEditCursor();
  return true;
}

bool ScrollToStart() {
  if (core.current_qso <= 1) return false;
  CursorHidden();
  while (core.current_qso > 1) {
    LineUp();
    if (pc::KeyPressed()) break;
  }
  FlushKeys();
  RestoreEditCursor();
  return true;
}

bool ScrollToEnd() {
  if (core.current_qso >= core.next_qso) return false;
  CursorHidden();
  while (core.current_qso < core.next_qso) {
    LineDown();
    if (pc::KeyPressed()) break;
  }
  FlushKeys();
  RestoreEditCursor();
  return true;
}

void JumpToStart() {
  if (core.next_qso < kLogRows) return;  // the whole log is on the screen
  core.current_qso = 1;
  core.entry_row = 1;
  RedrawLogWindow(0);
  CursorToCall();
}

void JumpToEnd() {
  if (core.next_qso < kLogRows) return;
  core.current_qso = core.next_qso;
  core.entry_row = kLogRows;
  RedrawLogWindow(1);
  CursorToCall();
}

void JumpToQso() {
  OpenWindow(23, 22, 41, 24, " JUMP TO ", 11, 12);
  pc::ClrScr();
  pc::TextColor(15);
  pc::GotoXY(3, 1);
  pc::Write("QSO Nr : ");
  const std::string text = pc::ReadLine(kJumpLineMax);
  CloseWindow();

  int32_t n = 0;
  if (!StrToInt(Trimmed(text), n) || n < 1 || n >= core.next_qso) return;
  core.current_qso = static_cast<uint16_t>(n);
  core.entry_row = 1;
  RedrawLogWindow(0);
  CursorToCall();
}

bool EditQsoTime() {
  // The new contact has no time yet: it is stamped when stored.
  if (core.current_qso >= core.next_qso || !InLog(core.current_qso)) return false;
  QsoRecord& q = EntryQso();
  std::string time = q.time.Get();
  std::string date = q.date.Get();
  pc::TextBackground(5);
  TimeDateDialog(
      35, " " + q.call.Get() + " ", time, date, [&] { q.time.Set(time.substr(0, 4)); },
      [&] { q.date.Set(date.substr(0, 6)); });
  return true;
}

void ClockDialog() {
  ClearEditFieldModified();
  std::string date = DateText();
  std::string time = TimeHHMM();
  pc::TextBackground(2);
  TimeDateDialog(
      45, " GMT OK? ", time, date,
      [&] {
        // Enter on an untouched dialog leaves the clock alone; the clock
        // refuses an impossible time.
        if (EditFieldModified()) pc::SetTime(NumberAt(time, 0), NumberAt(time, 2), 0, 0);
      },
      [&] {
        const int day = NumberAt(date, 0), month = NumberAt(date, 2), year_digits = NumberAt(date, 4);
        const int year = year_digits + (year_digits <= 50 ? 2000 : 1900);
        pc::SetDate(year, month, day);  // an impossible date is refused by the clock
      });
}
