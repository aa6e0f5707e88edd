// The entry-line field editors: one field visit each.
//
// A key goes first to the field editor; what it does not take goes to the
// hot keys, whose row says how the visit ends. After a key that moves the
// entry line or changes the band, the editor returns at once without
// touching its text again: the text it was given belongs to the contact it
// started on.
#include "logger/core/editors.h"

#include <string>

#include "logger/core/band_log.h"
#include "logger/core/checks.h"
#include "logger/core/core_state.h"
#include "logger/core/field_editor.h"
#include "logger/core/main_screen.h"
#include "logger/cw/correction.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/macros.h"
#include "logger/cw/ports.h"
#include "logger/locator/locator_line.h"
#include "tui/input.h"
#include "tui/windows.h"

namespace {

// What an edit means beyond the text: the CALL field feeds the correction
// text and marks a call changed after Ins; both CALL and LOC feed the
// instant check, and LOC the locator line.
void AfterEdit(EntryField field, FieldKey what, pc::KeyCode key, const std::string& text) {
  if (field == EntryField::kCall) {
    switch (what) {
      case FieldKey::kTyped:
        CollectCorrection(static_cast<char>(key), text);
        if (core.ins_sent) core.resend_call = true;
        break;
      case FieldKey::kBackspace: DropCorrectionChar(); break;
      case FieldKey::kDeleted: StopCollecting(); break;
      default: return;
    }
    core.changed = true;
  } else if (field == EntryField::kLocator) {
    if (what == FieldKey::kTyped) core.locator_typed = true;
    if (what == FieldKey::kTyped || what == FieldKey::kBackspace) core.changed = true;
  }
}

// After every key of the CALL and locator fields.
void InstantCheckIfChanged(const FieldEdit& edit) {
  const bool by_locator = edit.field == EntryField::kLocator;
  if ((edit.field == EntryField::kCall || by_locator) && core.changed && core.instant_check && core.next_qso > 1 &&
      edit.text.size() >= 2) {
    InstantCheck(edit.text, by_locator);
    LogWindowCurrent();
    ShowFieldCursor(edit);
  }
  core.changed = false;
}

// A hot key that keeps the field open may have drawn anywhere.
void BackToTheField(const FieldEdit& edit) {
  LogWindowCurrent();
  RestoreEditCursor();
  ShowFieldCursor(edit);
}

template <size_t N>
void EditField(EntryField field, int column, int& entry_row, int width, TextField<N>& target, uint8_t& field_exit) {
  field_exit = kFieldEditing;
  const bool is_call = field == EntryField::kCall;
  if (is_call) {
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
  PublishMacroTexts();

  while (field_exit == kFieldEditing) {
    if (field == EntryField::kLocator && core.locator_typed && edit.text.size() == 6) {
      ShowLocatorLine(edit.text);
      core.locator_typed = false;
      LogWindowCurrent();
      ShowFieldCursor(edit);
    }
    // What the last key did reaches the disk and the operator before the
    // next is read: a changed stored contact, a keying port that went away.
    WriteChangedQsos();
    if (const std::string lost = TakeLostPortNotice(); !lost.empty()) {
      StatusLine(19, lost);
      LogWindowCurrent();
      ShowFieldCursor(edit);
    }
    const pc::KeyCode pressed = NormalisedKey(ReadKey(), field);
    const FieldKey what = EditFieldKey(edit, pressed);
    if (what != FieldKey::kNotMine) {
      target.Set(edit.text);
      edit.text = target.Get();
      AfterEdit(field, what, pressed, edit.text);
      PublishMacroTexts();  // a message waiting in the queue sends what stands now
      InstantCheckIfChanged(edit);
      continue;
    }
    const HotKeyResult hot = RunHotKey({pressed, field, edit.text});
    if (!hot.acted) continue;
    PublishMacroTexts();
    // Help keeps the CALL field open; every other exit ends the visit.
    if (hot.exit == kFieldEditing || (is_call && hot.exit == kFieldHelpOrCw)) {
      BackToTheField(edit);
      continue;
    }
    field_exit = hot.exit;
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
  EditField(EntryField::kCall, column, entry_row, width, call, field_exit);
}

void EditReportField(int column, int& entry_row, int width, TextField<3>& report, uint8_t& field_exit) {
  EditField(EntryField::kReport, column, entry_row, width, report, field_exit);
}

void EditNumberField(int column, int& entry_row, int width, TextField<4>& serial, uint8_t& field_exit) {
  EditField(EntryField::kNumber, column, entry_row, width, serial, field_exit);
}

void EditLocatorField(int column, int& entry_row, int width, TextField<6>& locator, uint8_t& field_exit) {
  EditField(EntryField::kLocator, column, entry_row, width, locator, field_exit);
}
