// The entry line and the changes made to it from the keyboard.
#include "logger/core/entry_line.h"

#include "formats/qso_record.h"
#include "logger/core/checks.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/core/statistics.h"
#include "logger/cw/correction.h"
#include "logger/cw/send_message.h"
#include "platform/pc.h"
#include "tui/utils.h"

namespace {
constexpr const char* kAuroraReport = "59A";
constexpr uint32_t kPlusPauseMs = 50;
}  // namespace

std::string NormalReport(int mode) { return mode == kModeCw ? "599" : "59 "; }

std::string ModeText(int mode) { return mode == kModeCw ? "CW " : "SSB"; }

std::string DefaultReport() { return core.aurora ? kAuroraReport : NormalReport(core.current_mode); }

// Overwrites the mode and both reports unconditionally, so it may run only while the entry line is
// the new contact: TopOfLoop checks IsNewQso first, and a stored contact would lose its own values
// here.
void PrepareNewLine() {
  QsoRecord& qso = EntryQso();
  qso.mode.Set(ModeText(core.current_mode));
  qso.report_sent.Set(DefaultReport());
  qso.report_received.Set(DefaultReport());
}

void WritePoints() { WriteOnEntryRow(kPointsColumn, PointsText(EntryQso().Points())); }

// The call is left out: the CALL field editor draws it on entry, right after this in TopOfLoop.
void DrawEntryLine() {
  const QsoRecord& qso = EntryQso();
  WriteOnEntryRow(kTimeColumn, Padded(qso.time.Get(), 4) + " ");
  WriteOnEntryRow(kModeColumn, Padded(qso.mode.Get(), 3) + " ");
  WriteOnEntryRow(kReportSentColumn, Padded(qso.report_sent.Get(), 3));
  WriteOnEntryRow(kReportReceivedColumn, Padded(qso.report_received.Get(), 3));
  WriteOnEntryRow(kSerialReceivedColumn, Padded(qso.serial_received.Get(), 4));
  WriteOnEntryRow(kLocatorColumn, Padded(qso.locator.Get(), 6));
  WriteOnEntryRow(kSerialSentColumn, ZeroFill23(qso.serial_sent.Get()) + " ");
  WritePoints();
}

void PadSerialReceived() {
  QsoRecord& qso = EntryQso();
  std::string serial = qso.serial_received.Get();
  // An empty serial stays empty, because StoreQso takes that as missing and returns to the field.
  // "42" gets one zero and becomes "042"; three or four digits pass unchanged.
  if (!serial.empty() && serial.size() < 3) qso.serial_received.Set(std::string(3 - serial.size(), '0') + serial);
}

void ChangeMode(int mode) {
  QsoRecord& qso = EntryQso();
  if (IsNewQso()) {
    // Must precede DefaultReport, which reads the current mode. The record's mode text follows
    // later, in PrepareNewLine or CallLeft.
    core.current_mode = static_cast<uint8_t>(mode);
    qso.report_sent.Set(DefaultReport());
    qso.report_received.Set(DefaultReport());
    DrawStatistics();
  } else {
    qso.mode.Set(ModeText(mode));
    qso.report_sent.Set(NormalReport(mode));
    qso.report_received.Set(NormalReport(mode));
  }
}

bool ChangeModeByKey(const KeyPress& press) {
  ChangeMode(press.key == key::kAltF3 ? kModeSsb : kModeCw);
  return true;
}

bool SendCwMessageKey(const KeyPress& press) {
  if (press.field == EntryField::kCall) {
    // Set before SendMessage runs, so the message can depend on it. duplicate_qso is left alone,
    // so this finding does not replace the check made on leaving the field.
    if (press.key == key::kIns) core.duplicate = CheckDuplicate(press.text);
    if (IsNewQso() && core.current_mode.load(std::memory_order_relaxed) != kModeCw) ChangeMode(kModeCw);
  }
  // Set only when SendMessage reports success. A character typed into the call afterwards then
  // sets resend_call, which SendAfterStore receives.
  if (SendMessage(key::ScanOf(press.key)) && press.key == key::kIns) core.ins_sent = true;
  return true;
}

void WipeOrCancel() {
  EmptyCorrection();
  QsoRecord& qso = EntryQso();
  if (IsNewQso()) {
    qso.date.Set("");
    qso.time.Set("");
    qso.call.Set("");
    qso.serial_received.Set("");
    qso.locator.Set("");
    qso.SetPoints(0);
    // In aurora mode this is not the starting report; the next PrepareNewLine puts "59A" back.
    qso.report_sent.Set(NormalReport(core.current_mode));
    qso.report_received.Set(NormalReport(core.current_mode));
    WriteOnEntryRow(kSerialReceivedColumn, "    ");
    WriteOnEntryRow(kLocatorColumn, "      ");
  } else {
    qso.locator.Set(CancelledMark());
    qso.SetPoints(0);
    WriteOnEntryRow(kLocatorColumn, CancelledMark());
    WriteOnEntryRow(kPointsColumn, "    0");
  }
}

bool WipeNewQso() {
  // False makes RunHotKey go on to later rows for the same key.
  if (!IsNewQso()) return false;
  WipeOrCancel();
  return true;
}

void MarkSendAfterLog() {
  DelayMs(kPlusPauseMs);
  core.send_after_log = true;
}

void SetAurora(bool on) {
  core.aurora = on;
  // Addressed by next_qso, since the entry line may stand on an older contact.
  QsoRecord& qso = Qso(core.next_qso);
  qso.report_sent.Set(DefaultReport());
  qso.report_received.Set(DefaultReport());
}

void CopyToNewQso(const std::string& call, const std::string& locator) {
  QsoRecord& qso = Qso(core.next_qso);
  qso.call.Set(call);
  // CallLeft looks up a locator only into an empty field, so one copied here survives Enter, Tab
  // or Space.
  qso.locator.Set(locator);
}
