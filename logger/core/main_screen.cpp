// The main screen's frame and the log lines drawn into its log window.
#include "logger/core/main_screen.h"

#include "formats/qso_record.h"
#include "logger/core/core_state.h"
#include "platform/pc.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

constexpr uint8_t kLogBoxColour = 7, kHeaderLabelColour = 11;
// Compared as an unsigned value, 0xCD in the header string.
constexpr uint8_t kHeaderLine = 205;  // the box's double line

// The size test comes first because the subtraction is unsigned and would wrap for text longer
// than the width. "42" at width 5 gets three blanks in front.
std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A value below -9999 needs six characters and comes out whole, one wider than the column.
std::string PointsText(int16_t points) { return RightAligned(std::to_string(points), 5); }

void LogWindowCurrent() {
  pc::Window(kLogWindowLeft, kLogWindowTop, kLogWindowRight, kLogWindowBottom);
  pc::TextBackground(kLogBackground);
  pc::TextColor(kLogTextColour);
}

// Only the four edges are compared, so a true answer says nothing about the current colours.
bool LogWindowIsCurrent() {
  return pc::WindowLeft() == kLogWindowLeft && pc::WindowTop() == kLogWindowTop &&
         pc::WindowRight() == kLogWindowRight && pc::WindowBottom() == kLogWindowBottom;
}

void DrawMainScreen() {
  pc::Window(1, 1, pc::kScreenColumns, pc::kScreenRows);
  pc::NormVideo();
  pc::ClrScr();
  DrawBox(kLogBoxLeft, kLogBoxTop, kLogBoxRight, kLogBoxBottom, kLogBoxColour);
  // The header sits on the box's top edge: its line characters take the
  // frame's colour so they blend in, the labels stand out.
  static const std::string header =
      "UTC\xCD\xCD\xCD\xCD" "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCDRS\xCDNRS\xCD\xCDRR\xCD\xCDNRR\xCD\xCD\xCDLOC"
      "\xCD\xCD\xCDMODE\xCD\xCD\xCDKM\xCD";
  for (size_t i = 0; i < header.size(); ++i) {
    // Where char is signed, 0xCD would be negative and never equal 205, hence the cast.
    auto ch = static_cast<uint8_t>(header[i]);
    // The 55 characters fill screen columns 4 to 58, so the box corners at 1 and 61 stay intact.
    pc::PutCell(4 + static_cast<int>(i), kLogBoxTop, ch, ch == kHeaderLine ? kLogBoxColour : kHeaderLabelColour);
  }
  LogWindowCurrent();
  // The second clear covers the log window alone, now that its own background is set.
  pc::ClrScr();
  pc::TextColor(kLogTextColour);
}

void DrawLogLine(int n, int row) {
  // Rows count within the current window, so the log window must be current before the call.
  if (!InLog(n)) {
    pc::GotoXY(1, row);
    pc::ClrEol();
    return;
  }
  const QsoRecord& qso = Qso(n);
  WriteFieldAt(kTimeColumn, row, 4, qso.time.Get());
  WriteFieldAt(kCallColumn, row, 14, qso.call.Get());
  // This field's clearing reaches column 26, where the sent serial starts, so the report has to be
  // written before the serial.
  WriteFieldAt(kReportSentColumn, row, 3, qso.report_sent.Get());
  WriteFieldAt(kSerialSentColumn, row, 4, ZeroFill23(qso.serial_sent.Get()));
  WriteFieldAt(kReportReceivedColumn, row, 3, qso.report_received.Get());
  WriteFieldAt(kSerialReceivedColumn, row, 4, qso.serial_received.Get());
  WriteFieldAt(kModeColumn, row, 3, qso.mode.Get());
  WriteFieldAt(kLocatorColumn, row, 6, qso.locator.Get());
  pc::GotoXY(kPointsColumn, row);
  pc::Write(PointsText(qso.Points()));
}

// Nothing is cleared first: a shorter text leaves the tail of a longer one standing unless the
// caller pads it.
void WriteOnEntryRow(int column, const std::string& text) {
  pc::GotoXY(column, core.entry_row);
  pc::Write(text);
}
