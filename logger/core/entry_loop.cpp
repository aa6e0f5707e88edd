// The QSO entry loop.
//
// The loop is a small state machine with one place per field editor; each
// editor returns a FieldExit code and the functions below say where it leads.
// A finished contact goes through StoreQso, which writes that one record to
// the band log file before the next line opens.
#include "logger/core/entry_loop.h"

#include <optional>
#include <string>

#include "formats/qso_record.h"
#include "logger/core/band_log.h"
#include "logger/core/checks.h"
#include "logger/core/core_state.h"
#include "logger/core/editors.h"
#include "logger/core/entry_line.h"
#include "logger/core/main_screen.h"
#include "logger/core/statistics.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/send_message.h"
#include "logger/locator/locator_state.h"
#include "platform/pc.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

// Where the entry loop stands: the top (draw the line, edit the call), one of
// the field editors after the call, or storing the contact.
enum class Place { kTop, kReportSent, kReportReceived, kSerialReceived, kLocator, kStore };

const EntryLoopCalls* calls = nullptr;

void Quit() {
  calls->confirm_quit();
  LogWindowCurrent();
}

// --- Storing a contact ----------------------------------------------------------

// The duplicate flag is the finding for the contact whose CALL field was
// left. A browsing key in a later field moves the entry line without passing
// that field again; the contact reached is then tested afresh, so it is
// scored by its own call and not by the one checked before.
void FindDuplicateOfEntry(const QsoRecord& qso) {
  if (core.duplicate_qso == core.current_qso) return;
  core.duplicate = IsLoggedBefore(qso.call.Get());
  core.duplicate_qso = core.current_qso;
}

// Step 2: the serial sent, the points scored, and a new contact's time and
// date; the points and the time are shown on the line.
void StampQso(QsoRecord& qso, std::optional<int16_t> points, bool new_qso) {
  core.qso_number_text = SerialText(core.current_qso);
  qso.serial_sent.Set(core.qso_number_text);
  if (points) qso.SetPoints(*points);
  if (new_qso) {
    qso.time.Set(TimeHHMM());
    qso.date.Set(DateText());
  }
  if (points || new_qso) WritePoints();
  if (new_qso) WriteOnEntryRow(kTimeColumn, Padded(qso.time.Get(), 4));
}

// Step 3: the contact counted, its line written, its record written to the
// band log file, and the next line opened.
void ShowAndWriteQso(const QsoRecord& qso, bool new_qso) {
  WriteOnEntryRow(kModeColumn, Padded(qso.mode.Get(), 3));
  if (calls->learn_contact != nullptr) calls->learn_contact(qso.call.Get(), qso.locator.Get(), core.current_band);
  if (new_qso) {
    CountNewQso(qso);
  } else {
    RecountLog(core.current_qso);
  }
  // The line break: on the last row the window scrolls up by one line.
  if (core.entry_row >= kLogRows) {
    pc::GotoXY(1, 1);
    pc::DelLine();
  }
  WriteQso(core.current_qso);
  if (core.send_after_log && core.current_mode == kModeCw) SendAfterStore(qso, core.resend_call);

  ++core.current_qso;
  if (core.current_qso > core.next_qso) core.next_qso = core.current_qso;
  DrawStatistics();
  core.entry_row = core.entry_row >= kLogRows - 1 ? kLogRows : core.entry_row + 1;
  core.qso_number_text = SerialText(core.current_qso);
  core.ins_sent = false;
  core.resend_call = false;
  core.duplicate = false;
  core.duplicate_qso = 0;
  core.send_after_log = false;
}

// Scores, stamps and writes contact CurrentQso, then opens the next line;
// a contact without its call or serial goes back to that field instead.
Place StoreQso() {
  // The last record stays the entry line: NextQso never passes the capacity.
  if (IsNewQso() && core.current_qso + 1 > core.capacity) {
    StatusLine(19, " Band log full: QSO not stored ");
    LogWindowCurrent();
    return Place::kTop;
  }
  QsoRecord& qso = EntryQso();
  const bool new_qso = IsNewQso();
  FindDuplicateOfEntry(qso);
  const std::optional<int16_t> points =
      ScoreQso(qso, core.duplicate, locator_state.own_lat, locator_state.own_lon);  // step 1
  StampQso(qso, points, new_qso);
  if (qso.call.Empty()) return Place::kTop;
  if (qso.serial_received.Empty()) return Place::kSerialReceived;
  ShowAndWriteQso(qso, new_qso);
  return Place::kTop;
}

Place StoreIfComplete(Place otherwise) {
  if (IsNewQso() && QsoComplete(EntryQso())) return Place::kStore;
  return otherwise;
}

// --- The places of the loop -------------------------------------------------------

// The CALL field was left with a call or a command: the interpreter first,
// then the duplicate check. Returns where the loop goes on.
Place CallLeft(uint8_t exit) {
  bool consumed = calls->run_command(EntryQso().call.Get());
  LogWindowCurrent();
  WriteOnEntryRow(kModeColumn, Padded(EntryQso().mode.Get(), 3));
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
  if (!core.duplicate && !EntryQso().call.Empty() && calls->look_up_call != nullptr) {
    const std::string known = calls->look_up_call(EntryQso().call.Get());
    LogWindowCurrent();
    // The new contact takes the known locator unless one is typed; a partial
    // check or a band change only shows what is known.
    if (IsNewQso()) {
      if (exit == kFieldBandOrPartial) {
        EntryQso().locator.Set("");
      } else if (EntryQso().locator.Empty()) {
        EntryQso().locator.Set(known);
      }
    }
  }
  WriteOnEntryRow(kLocatorColumn, Padded(EntryQso().locator.Get(), 6));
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

// The top of the loop: draw the line, edit the call, act on the call.
Place TopOfLoop() {
  if (IsNewQso()) PrepareNewLine();
  DrawEntryLine();
  EditCallField(kCallColumn, core.entry_row, 14, EntryQso().call, core.field_exit);
  const uint8_t exit = core.field_exit;
  if (EntryQso().call.Empty()) {
    if (exit == kFieldEnter) return Place::kReportSent;
    if (exit == kFieldTab) return Place::kReportReceived;
    if (exit == kFieldSpace) return Place::kLocator;
  }
  WriteOnEntryRow(kCallColumn, Padded(EntryQso().call.Get(), 14));
  if (exit == kFieldEnter || exit == kFieldTab || exit == kFieldSpace || exit == kFieldBandOrPartial) {
    return CallLeft(exit);
  }
  if (exit == kFieldQuit) Quit();
  return Place::kTop;
}

Place ReportSentField() {
  EditReportField(kReportSentColumn, core.entry_row, 3, EntryQso().report_sent, core.field_exit);
  WriteOnEntryRow(kReportSentColumn, Padded(EntryQso().report_sent.Get(), 3));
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
  WriteOnEntryRow(kReportReceivedColumn, Padded(EntryQso().report_received.Get(), 3) + " ");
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
  WriteOnEntryRow(kSerialReceivedColumn, Padded(EntryQso().serial_received.Get(), 4));
  switch (core.field_exit) {
    case kFieldEnter: return StoreIfComplete(Place::kLocator);
    case kFieldTab: return Place::kReportReceived;
    case kFieldSpace: return Place::kLocator;
    case kFieldWiped: return Place::kTop;
    case kFieldQuit: Quit(); return Place::kSerialReceived;
    default: return Place::kSerialReceived;
  }
}

// Down in the new contact's locator: the next locator the lookup found.
void ShowNextHitLocator() {
  if (calls->next_hit_locator == nullptr) return;
  const std::string locator = calls->next_hit_locator();
  if (locator.empty()) return;
  EntryQso().locator.Set(locator);
  WriteOnEntryRow(kLocatorColumn, Padded(locator, 6));
}

Place LocatorField() {
  EditLocatorField(kLocatorColumn, core.entry_row, 6, EntryQso().locator, core.field_exit);
  if (!EntryQso().locator.Empty()) WriteOnEntryRow(kLocatorColumn, Padded(EntryQso().locator.Get(), 6));
  if (EntryQso().call.Empty()) return Place::kTop;
  switch (core.field_exit) {
    case kFieldEnter: return Place::kStore;
    case kFieldTab: return Place::kSerialReceived;
    case kFieldSpace:
    case kFieldWiped: return Place::kTop;
    case kFieldQuit: Quit(); return Place::kLocator;
    case kFieldNextHit: ShowNextHitLocator(); return Place::kLocator;
    default: return Place::kLocator;
  }
}

}  // namespace

void EntryLoop(const EntryLoopCalls& loop_calls) {
  calls = &loop_calls;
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
