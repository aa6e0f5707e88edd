// The entry-line field editors and the logger's key map.
//
// One editor body serves the four fields; a small table of what each field
// accepts tells them apart. Keys are read one character at a time (0 then
// the scan code announces an extended key). The editors are also the
// logger's only key dispatcher: hot keys are handled here or handed to the
// subsystem that owns them, and a FieldExit code tells the entry loop where
// to go next. After any key that moves the entry line or changes the band,
// the editor returns at once without touching its text again: the text it
// was given belongs to the contact it started on.
#include "logger/core/editors.h"

#include <string>

#include "logger/commands/contest.h"
#include "logger/commands/help_quit.h"
#include "logger/core/band_log.h"
#include "logger/core/browse.h"
#include "logger/core/checks.h"
#include "logger/core/core_state.h"
#include "logger/core/entry_loop.h"
#include "logger/core/statistics.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "logger/cw/ptt.h"
#include "logger/locator/locator_line.h"
#include "logger/version.h"
#include "platform/pc.h"
#include "tui/input.h"
#include "tui/utils.h"

namespace {

enum class Field { kCall, kReport, kNumber, kLocator };

constexpr uint8_t kCallSpecialChar = 134;  // a letter of some national calls

constexpr size_t kCorrectionMax = 4;

bool Accepts(Field field, uint8_t ch) {
  bool digit = ch >= '0' && ch <= '9';
  switch (field) {
    case Field::kCall: return digit || (ch >= 'A' && ch <= 'Z') || ch == '/' || ch == kCallSpecialChar;
    case Field::kReport: return digit || ch == 'A';
    case Field::kNumber: return digit;
    case Field::kLocator: return digit || (ch >= 'A' && ch <= 'X');
  }
  return false;
}

// The editing of one field visit: the text being edited and where it stands.
struct FieldEdit {
  Field field;
  int column;        // window column of the field start
  int row;
  int width;
  std::string text;  // kept equal to the record's field after every change
  int& cursor;       // 1-based column inside the field
};

template <size_t N>
void Store(FieldEdit& edit, TextField<N>& target) {
  target.Set(edit.text);
  edit.text = target.Get();
}

void PlaceCursor(const FieldEdit& edit) { pc::GotoXY(edit.column + edit.cursor - 1, edit.row); }

// The text padded with blanks to the field width, and not one cell more: the
// report-sent field ends right where the serial sent begins.
void RewriteField(const FieldEdit& edit) {
  pc::GotoXY(edit.column, edit.row);
  std::string shown = edit.text;
  if (static_cast<int>(shown.size()) < edit.width) shown.append(static_cast<size_t>(edit.width) - shown.size(), ' ');
  pc::Write(shown);
}

void EnterField(FieldEdit& edit) {
  int length = static_cast<int>(edit.text.size());
  switch (edit.field) {
    case Field::kCall:
    case Field::kLocator: edit.cursor = length + 1; break;
    case Field::kReport: edit.cursor = 2; break;
    case Field::kNumber: edit.cursor = 1; break;
  }
  RewriteField(edit);
  if (edit.field == Field::kReport && length == 0) {
    // The cursor shows at the field start, yet its column is 2, so the first
    // character typed is appended.
    pc::GotoXY(edit.column, edit.row);
  } else {
    PlaceCursor(edit);
  }
}

void StopCollecting(bool empty_correction) {
  pc::InterruptsOff lock;
  cw.collecting = false;
  if (empty_correction) cw.correction.clear();
}

void CollectCorrection(char ch) {
  pc::InterruptsOff lock;
  if (!cw.collecting) return;
  cw.correction += ch;
  if (cw.correction.size() > kCorrectionMax) cw.correction.resize(kCorrectionMax);
}

void DropCorrectionChar() {
  pc::InterruptsOff lock;
  if (!cw.correction.empty()) cw.correction.pop_back();
}

// A typed character: overwrite replaces the character at the cursor, insert
// pushes the rest right; the text is cut to the field.
bool TypeChar(FieldEdit& edit, char ch) {
  int length = static_cast<int>(edit.text.size());
  switch (edit.field) {
    case Field::kCall:
      if (length >= edit.width) return false;
      break;
    case Field::kReport:
    case Field::kNumber:
    case Field::kLocator:
      if (edit.cursor > edit.width) return false;
      break;
  }
  int pos = edit.cursor <= length ? edit.cursor : length + 1;
  if (!core.insert_mode && pos <= length) edit.text.erase(static_cast<size_t>(pos - 1), 1);
  edit.text.insert(static_cast<size_t>(pos - 1), 1, ch);
  if (static_cast<int>(edit.text.size()) > edit.width) edit.text.resize(static_cast<size_t>(edit.width));
  edit.cursor = pos + 1;
  RewriteField(edit);
  PlaceCursor(edit);
  return true;
}

// Mode change: the new contact takes the mode and its default reports; an
// old one only has its mode text and reports set, the loop's mode stays.
void ChangeMode(int mode) {
  QsoRecord& qso = Qso(core.current_qso);
  if (IsNewQso()) {
    core.current_mode = static_cast<uint8_t>(mode);
    std::string report = contest.aurora ? "59A" : NormalReport(mode);
    qso.report_sent.Set(report);
    qso.report_received.Set(report);
    DrawStatistics();
  } else {
    qso.mode.Set(ModeText(mode));
    qso.report_sent.Set(NormalReport(mode));
    qso.report_received.Set(NormalReport(mode));
  }
}

void EmptyCorrection() {
  pc::InterruptsOff lock;
  cw.correction.clear();
}

// Wipes the new line, or cancels a logged contact (it keeps its number, so
// later serials do not move). The correction text starts afresh; collecting
// goes on, so a call typed anew after Ins still reaches the message.
void WipeOrCancel() {
  EmptyCorrection();
  QsoRecord& qso = Qso(core.current_qso);
  if (IsNewQso()) {
    qso.date.Set("");
    qso.time.Set("");
    qso.call.Set("");
    qso.serial_received.Set("");
    qso.locator.Set("");
    qso.SetPoints(0);
    qso.report_sent.Set(NormalReport(core.current_mode));
    qso.report_received.Set(NormalReport(core.current_mode));
    pc::GotoXY(36, core.entry_row);
    pc::Write("    ");
    pc::GotoXY(41, core.entry_row);
    pc::Write("      ");
  } else {
    qso.locator.Set(CancelledMark());
    qso.SetPoints(0);
    pc::GotoXY(41, core.entry_row);
    pc::Write(CancelledMark());
    pc::GotoXY(53, core.entry_row);
    pc::Write("    0");
  }
}

template <size_t N>
void EditField(Field field, int column, int& entry_row, int width, TextField<N>& target, uint8_t& field_exit) {
  field_exit = kFieldEditing;
  if (field == Field::kCall) {
    core.duplicate = false;
    core.duplicate_qso = 0;  // found again when the field is left
    // Nothing that depends on the keyer may run before the timer is in.
    if (cw.timer_running.load(std::memory_order_relaxed) == 0) {
      field_exit = kFieldRedraw;
      return;
    }
  }
  RestoreEditCursor();
  FieldEdit edit{field, column, entry_row, width, target.Get(), core.cursor_column};
  EnterField(edit);
  bool is_call = field == Field::kCall;
  bool is_locator = field == Field::kLocator;

  while (field_exit == kFieldEditing) {
    if (is_locator && core.locator_typed && edit.text.size() == 6) {
      ShowLocatorLine(edit.text);
      core.locator_typed = false;
      LogWindowCurrent();
      PlaceCursor(edit);
    }
    const pc::KeyCode pressed = ReadKey();
    uint8_t exit = kFieldEditing;
    if (!key::IsExtended(pressed)) {
      auto ch = static_cast<uint8_t>(pressed);
      if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
      if (is_call && ch == '-') ch = '/';
      if (ch == key::kEnter) {
        exit = kFieldEnter;
      } else if (ch == key::kTab) {
        exit = kFieldTab;
      } else if (ch == key::kSpace) {
        exit = kFieldSpace;
      } else if (ch == key::kEsc) {
        AbortSending();
        if (is_call) StopCollecting(true);
      } else if (ch == '#' || ch == '<') {
        TogglePtt();
      } else if (ch == key::kBackspace) {
        if (!edit.text.empty()) edit.text.pop_back();
        Store(edit, target);
        RewriteField(edit);
        edit.cursor = static_cast<int>(edit.text.size()) + 1;
        PlaceCursor(edit);
        if (is_call) {
          core.changed = true;
          DropCorrectionChar();
          StopCollecting(false);
        } else if (is_locator) {
          core.changed = true;
        }
      } else if (is_locator && ch == '+') {
        DelayMs(50);
        core.send_after_log = true;
        exit = kFieldEnter;
      } else if (is_call && ch == key::kCtrlB) {
        CheckOtherBands(edit.text);
        LogWindowCurrent();
        PlaceCursor(edit);
      } else if (Accepts(field, ch)) {
        if (TypeChar(edit, static_cast<char>(ch))) {
          Store(edit, target);
          if (is_call) {
            core.changed = true;
            CollectCorrection(static_cast<char>(ch));
            if (core.ins_sent) core.resend_call = true;
          } else if (is_locator) {
            core.changed = true;
            core.locator_typed = true;
          }
        }
      }
    } else {
      int length = static_cast<int>(edit.text.size());
      bool others_wipe = !is_call && IsNewQso();
      switch (pressed) {
        case key::kDel:
          if (edit.cursor <= length) edit.text.erase(static_cast<size_t>(edit.cursor - 1), 1);
          Store(edit, target);
          RewriteField(edit);
          PlaceCursor(edit);
          if (is_call) {
            core.changed = true;
            StopCollecting(true);
          }
          break;
        case key::kLeft:
          if (edit.cursor > 1) --edit.cursor;
          PlaceCursor(edit);
          break;
        case key::kRight: {
          int limit = is_call ? length + 1 : edit.width;
          if (edit.cursor < limit) ++edit.cursor;
          PlaceCursor(edit);
          break;
        }
        case key::kHome:
          edit.cursor = 1;
          PlaceCursor(edit);
          break;
        case key::kEnd:
          edit.cursor = field == Field::kReport ? (length > 0 ? length : 1) : length + 1;
          PlaceCursor(edit);
          break;
        case key::kAltI:
          core.insert_mode = !core.insert_mode;
          RestoreEditCursor();
          break;
        case key::kAltX: exit = kFieldQuit; break;
        case key::kUp:
          if (core.current_qso > 1) {
            LineUp();
            exit = kFieldRedraw;
          }
          break;
        case key::kDown:
          if (is_locator && IsNewQso()) {
            exit = kFieldNextHit;
          } else if (core.current_qso < core.next_qso) {
            LineDown();
            exit = kFieldRedraw;
          }
          break;
        case key::kPgUp:
          if (core.current_qso > 1) {
            PageUp();
            exit = is_call || is_locator ? kFieldPageOrMode : kFieldRedraw;
          }
          break;
        case key::kPgDn:
          if (core.current_qso < core.next_qso) {
            PageDown();
            exit = is_call || is_locator ? kFieldPageOrMode : kFieldRedraw;
          }
          break;
        case key::kCtrlHome:
          if (core.current_qso > 1) {
            ScrollToStart();
            exit = kFieldRedraw;
          }
          break;
        case key::kCtrlEnd:
          if (core.current_qso < core.next_qso) {
            ScrollToEnd();
            exit = kFieldRedraw;
          }
          break;
        case key::kAltW:
        case key::kAltF8:
        case key::kF11:
          if (is_call || others_wipe) {
            WipeOrCancel();
            exit = kFieldWiped;
          }
          break;
        default:
          if (!is_call) break;
          // Keys of the CALL field only.
          if (pressed >= key::kAlt1 && pressed <= key::kAlt8) {
            ChangeBand(key::ScanOf(pressed) - key::ScanOf(key::kAlt1) + 1);
            exit = kFieldBandOrPartial;
          } else if (pressed == key::kAltF3 || pressed == key::kAltF4) {
            ChangeMode(pressed == key::kAltF3 ? kModeSsb : kModeCw);
            exit = kFieldPageOrMode;
          } else if (pressed == key::kAltP) {
            exit = kFieldBandOrPartial;
          } else if (pressed == key::kAltE) {
            JumpToEnd();
            exit = kFieldRedraw;
          } else if (pressed == key::kAltB) {
            JumpToStart();
            exit = kFieldRedraw;
          } else if (pressed == key::kAlt0) {
            JumpToQso();
            exit = kFieldRedraw;
          } else if (pressed == key::kAltT) {
            ClockDialog();
            exit = kFieldRedraw;
          } else if (pressed == key::kAltF) {
            if (core.current_qso < core.next_qso) {
              EditQsoTime();
              pc::TextBackground(2);
              exit = kFieldRedraw;
            }
          } else if (pressed == key::kAltH) {
            cw.help_shown = 1;
            ShowHelp();
            cw.help_shown = 0;
            LogWindowCurrent();
            RestoreEditCursor();
            PlaceCursor(edit);
            exit = kFieldHelpOrCw;
          } else if (pressed == key::kAltM) {
            cw.operating_time_counting = 0;
            ScreenSaver(std::string("QUOKALOG ver ") + kLoggerVersion + "  op." + contest.own_call);
            cw.operating_time_counting = 1;
            LogWindowCurrent();
            RestoreEditCursor();
            PlaceCursor(edit);
          }
          break;
      }
    }

    if ((is_call || is_locator) && core.changed && contest.instant_check && core.next_qso > 1 &&
        edit.text.size() >= 2 && exit != kFieldRedraw && exit != kFieldPageOrMode && exit != kFieldWiped &&
        exit != kFieldBandOrPartial) {
      InstantCheck(edit.text, is_locator);
      LogWindowCurrent();
      PlaceCursor(edit);
    }
    core.changed = false;
    // Help keeps the CALL field open; every other code ends the visit.
    if (exit != kFieldEditing && !(is_call && exit == kFieldHelpOrCw)) field_exit = exit;
  }
  entry_row = core.entry_row;
}

}  // namespace

void RestoreEditCursor() {
  if (core.insert_mode) {
    CursorBlock();
  } else {
    CursorThin();
  }
}

void EditCallField(int column, int& entry_row, int width, TextField<14>& call, uint8_t& field_exit) {
  EditField(Field::kCall, column, entry_row, width, call, field_exit);
}

void EditReportField(int column, int& entry_row, int width, TextField<3>& report, uint8_t& field_exit) {
  EditField(Field::kReport, column, entry_row, width, report, field_exit);
}

void EditNumberField(int column, int& entry_row, int width, TextField<4>& serial, uint8_t& field_exit) {
  EditField(Field::kNumber, column, entry_row, width, serial, field_exit);
}

void EditLocatorField(int column, int& entry_row, int width, TextField<6>& locator, uint8_t& field_exit) {
  EditField(Field::kLocator, column, entry_row, width, locator, field_exit);
}
