// The print log.
//
// The dialog's lines are read with the console's line input, each cut to its
// field, and the lines-per-page question takes only 30 to 70, so nothing the
// operator types can make a printed line longer than its fields allow. Page
// sums are 32-bit: seventy long contacts on a page are far beyond 16 bits.
#include "logger/reports/print_log.h"

#include <string>
#include <vector>

#include "formats/band_table.h"
#include "formats/country_file.h"
#include "logger/commands/contest.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/locator/locator_state.h"
#include "logger/reports/contest_report.h"
#include "logger/reports/countries.h"
#include "logger/reports/report_files.h"
#include "logger/reports/reports_state.h"
#include "logger/version.h"
#include "platform/pc.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

// Indexed through BandSlot, as kLabels is, so both tables must keep the same band order; band 1 is
// entry 0.
constexpr const char* kExtensions[kBandCount] = {"6M", "2M", "70C", "23C", "13C", "8C", "5C", "3C"};
// Each label stops before the "Hz" that the printouts append: "144M" becomes "144MHz".
constexpr const char* kLabels[kBandCount] = {"50M", "144M", "432M", "1.2G", "2.3G", "3.4G", "5.6G", "10 G"};
constexpr int kLinesMin = 30, kLinesMax = 70;
constexpr size_t kNameMax = 35, kRigMax = 35, kNumberMax = 4;

// Clamps before subtracting, so an out-of-range band still gives a valid index: 0 gives slot 0 and
// 9 gives slot 7.
size_t BandSlot(int band) { return static_cast<size_t>((band < 1 ? 1 : band > kBandCount ? kBandCount : band) - 1); }

const std::string kRule = "   " + std::string(68, '-');
const std::string kPageRule = "  " + std::string(68, '-');

// Control bytes are blanked before the date is dashed, so none can reach the printed line.
std::string Dashed(const std::string& date) { return LocatorDashed(PrintableText(date)); }

// Only pads: a text already at or over the width comes back whole.
std::string PadTo(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The position is relative to the dialog window. It has to be set for each field, because ReadLine
// ends by moving the cursor to the start of the next line.
std::string ReadField(int column, int row, size_t max) {
  pc::GotoXY(column, row);
  return pc::ReadLine(static_cast<int>(max));
}

// Draws all the fixed text first, then reads the fields from top to bottom straight into
// reports.print, where PrintFileText picks them up. It returns only once the lines-per-page answer
// is valid.
void RunDialog(const std::string& label) {
  OpenWindow(15, 7, 65, 23, " CONTEST  LOG  PRINTING " + label + "HZ ", 10, 11);
  pc::ClrScr();
  pc::TextColor(15);
  // Window row and text. Row 4 is only a heading, with no field read for it. The power field takes
  // four characters from column 15, which leaves the "W OUT" further right intact.
  const std::pair<int, const char*> prompts[] = {{2, "CONTEST NAME :"}, {4, "RIG DESCRIPTION"},
                                                 {5, "TX    :"},        {6, "PWR   :          W OUT"},
                                                 {7, "RX    :"},        {8, "A N T :"},
                                                 {9, "ASL (m):"}};
  for (const auto& [row, text] : prompts) {
    pc::GotoXY(5, row);
    pc::Write(text);
  }
  pc::TextColor(1);
  pc::GotoXY(1, 10);
  for (const char* line : {"   This is to certify that in the contest", "   I have operated my station in accordance ",
                           "   to the license resolution, contest rules", "   and ham-spirit principle`s."})
    pc::WriteLn(line);

  PrintDialogValues& v = reports.print;
  v.contest_name = ReadField(21, 2, kNameMax);
  v.transmitter = ReadField(15, 5, kRigMax);
  v.power = ReadField(15, 6, kNumberMax);
  v.receiver = ReadField(15, 7, kRigMax);
  v.antenna = ReadField(15, 8, kRigMax);
  v.height = ReadField(15, 9, kNumberMax);

  pc::TextColor(15);
  pc::GotoXY(5, 14);
  pc::Write("Lines  /  page     :       (range 30 - 70)");
  // There is no way out without a valid number, so PrintFileText can divide by lines_per_page:
  // "45" is taken, "75" asks again.
  for (;;) {
    pc::GotoXY(23, 14);
    // Wipes a refused answer from the screen before the next attempt, since ReadLine itself starts
    // without clearing the field.
    pc::Write("   ");
    // Three characters leave room for a stray blank, which is trimmed before the conversion: " 50"
    // counts as 50.
    std::string typed = ReadField(23, 14, 3);
    while (!typed.empty() && typed.front() == ' ') typed.erase(typed.begin());
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    int32_t lines = 0;
    if (StrToInt(typed, lines) && lines >= kLinesMin && lines <= kLinesMax) {
      v.lines_per_page = lines;
      break;
    }
  }
  CloseWindow();
}

void AppendPageHeader(std::vector<std::string>& out, const std::string& label, int page) {
  out.push_back("   BAND : " + label + "Hz               PAGE : " + std::to_string(page));
  out.emplace_back();
  out.emplace_back();
  out.push_back("   Nr    DATE     UTC MO    CALL          Rs  NRs Rr  NRr  LOC  POINTS");
  out.push_back(kPageRule);
}

// Closes a page with the sum of that page alone; the caller resets the sum afterwards.
void AppendPageEnd(std::vector<std::string>& out, int32_t page_sum) {
  out.push_back(kPageRule);
  out.push_back("                                                    This page :  " + RightAligned(page_sum, 5));
}

// The sent serial number appears twice: right-aligned as the running number, and zero-filled
// directly behind the sent report. Text fields pass through PrintableText so that a control byte
// cannot break the line.
std::string LogLine(const QsoRecord& q) {
  std::string line = " " + RightAligned(PrintableText(q.serial_sent.Get()), 4) + "  " + Dashed(q.date.Get()) + "  " +
                     PrintableText(q.time.Get()) + " " + PadTo(PrintableText(q.mode.Get()), 3) + "  " +
                     PadRight(PrintableText(q.call.Get()), 13) + " " + PrintableText(q.report_sent.Get()) +
                     ZeroFill(PrintableText(q.serial_sent.Get())) + " " + PrintableText(q.report_received.Get()) +
                     " " + PrintableText(q.serial_received.Get()) + " ";
  // The raw locator is compared with the mark, before any blanking. A cancelled contact keeps its
  // line and number, but "CANCELLED!" replaces its locator and points.
  const std::string locator = q.locator.Get();
  if (locator == CancelledMark()) return line + "CANCELLED!";
  return line + PrintableText(locator) + " " + RightAligned(q.Points(), 5);
}

}  // namespace

std::string PrintExtension(int band) { return kExtensions[BandSlot(band)]; }

std::string PrintBandLabel(int band) { return kLabels[BandSlot(band)]; }

// Builds the cover sheet and then the log pages as a list of lines, joined at the end. It reads
// the dialog values and the worked countries from the shared state, so PrintLog must have filled
// both before.
std::string PrintFileText() {
  const std::string label = PrintBandLabel(core.current_band);
  const PrintDialogValues& v = reports.print;
  // next_qso is the number the next contact will get, so 1 means an empty log.
  const int contacts = core.next_qso - 1;
  // Guards the access to the first and last contact; without it an empty log would ask for contact
  // 0.
  const bool any = contacts >= 1 && InLog(contacts);
  const std::string blank_date(8, ' ');  // left free to be written in by hand
  const std::string first_date = any ? Dashed(Qso(1).date.Get()) : blank_date;
  const std::string last_date = any ? Dashed(Qso(contacts).date.Get()) : blank_date;
  const pc::DateTime today = pc::Now();

  std::vector<std::string> out;
  // Room for one line per contact plus the cover sheet; only a hint, as the list grows when page
  // headers need more.
  out.reserve(static_cast<size_t>(contacts) + 120);
  auto empty = [&](int n) {
    for (int i = 0; i < n; ++i) out.emplace_back();
  };
  empty(4);
  out.push_back("        " + v.contest_name);
  out.push_back(kRule);
  out.push_back("        CONTEST MANAGER");
  empty(2);
  out.push_back("    Call sign...................        Locator........................");
  empty(1);
  out.push_back("    Section  ...................        Claimed score..................");
  empty(1);
  out.push_back("    Number of contacts...............   Correction.....................");
  empty(1);
  out.push_back("                                        Final score....................");
  empty(1);
  out.push_back(kRule);
  empty(4);
  out.push_back("   CONTEST PARTICIPANT");
  empty(1);
  out.push_back("   Contest date: " + first_date + " til " + last_date + "   Call sign used: " + contest.own_call);
  out.push_back("   Locator: " + locator_state.own_locator);
  empty(1);
  out.push_back("   Location of station: ");
  out.push_back("   Portable:  " + contest.portable_address);
  empty(1);
  out.push_back("   Section:  " + contest.contest_class);
  empty(1);
  out.push_back("   Band:     " + label + "Hz");
  empty(1);
  out.push_back("   Name first operator: " + contest.operator_name + "     Call sign:");
  empty(1);
  out.push_back("   Adress: " + contest.home_address);
  empty(1);
  out.push_back("   Other operators:");
  empty(1);
  out.push_back("   Station");
  out.push_back("  =========");
  // The texts are padded to the dialog's 35-character limit, so that "Power" and "Height" line up
  // below each other.
  out.push_back("   TX         : " + PadRight(v.transmitter, 35) + "  Power: " + v.power + " W");
  out.push_back("   RX         : " + PadRight(v.receiver, 35));
  out.push_back("   Antenna(s) : " + PadRight(v.antenna, 35) + "  Height: " + v.height + " m (asl)");
  out.push_back(std::string("   Software   : QUOKLOG ") + kLoggerVersion);
  empty(1);
  out.push_back("   Claimed score: " + RightAligned(core.score, 7) + "            Best DX  : " +
                std::to_string(core.best_distance) + " km");
  // The country count is 0 when there was no country file, because PrintLog clears the list before
  // counting.
  out.push_back("   Numbers of Contacts: " + RightAligned(contacts, 4) + "         Countries: " +
                RightAligned(static_cast<long long>(reports.worked_countries.size()), 2) + "   LOC SQR: " +
                std::to_string(core.worked_squares.size()));
  empty(3);
  out.push_back("   Declaration:");
  empty(1);
  out.push_back("   I  herby  certify  that  this  station  was  operated within the rules");
  out.push_back("   and  spirit of the contest  and within  the terms of the license.");
  empty(2);
  out.push_back("   Date: " + std::to_string(today.day) + "-" + std::to_string(today.month) + "-" +
                std::to_string(today.year) + "       Signature (first operator) .......................");
  // The form feed is a line of its own, so JoinLines puts a CR LF after it.
  out.push_back("\f");
  empty(1);

  // The cover sheet counts as page 1.
  int page = 2;
  int32_t page_sum = 0;
  AppendPageHeader(out, label, page);
  for (int j = 1; j <= contacts && InLog(j); ++j) {
    const QsoRecord& q = Qso(j);
    out.push_back(LogLine(q));
    // Cancelled contacts use up a line on the page but add nothing to its sum.
    if (q.locator.Get() != CancelledMark()) page_sum += q.Points();
    // Breaks by contact number. With 30 lines and 45 contacts, page 2 holds 1 to 30 and page 3
    // holds 31 to 45.
    if (j % v.lines_per_page == 0) {
      AppendPageEnd(out, page_sum);
      page_sum = 0;
      out.push_back("\f");
      empty(1);
      AppendPageHeader(out, label, ++page);
    }
  }
  // Closes the page still open after the loop; an empty log gets a page header but no sum.
  if (contacts > 0) AppendPageEnd(out, page_sum);
  return JoinLines(out);
}

bool PrintLog() {
  const std::string label = PrintBandLabel(core.current_band);
  // Comes before everything else so that countries from an earlier count cannot show up on this
  // cover sheet.
  ClearWorkedCountries();
  RunDialog(label);
  // A missing country file is no error and the log is printed without a country count, but one
  // that cannot be read ends the command before anything is written.
  if (pc::FileExists(kCountryFileName)) {
    if (!LoadCountries()) {
      ShowFileError("Read", kCountryFileName);
      return false;
    }
    // The progress is written relative to the current window, so the log window must be selected
    // first.
    LogWindowCurrent();
    CountLogCountries(8, core.entry_row);
  }
  // The result is kept rather than returned at once, so the country table is released after a
  // failed write too.
  const bool written =
      WriteReportFile(core.contest_name + "." + PrintExtension(core.current_band), PrintFileText());
  ReleaseCountryTable();
  return written;
}

void PrintLogAndReport() {
  const std::string extension = PrintExtension(core.current_band);
  if (!PrintLog()) return;
  StatusLine(19, "Contest log OK    -> " + core.contest_name + "." + extension + " ");
  // An empty log still gets its print file, only no contest report.
  if (core.next_qso <= 1) {
    StatusLine(20, extension + " log is empty - nothing to do!");
  } else if (WriteContestReport()) {
    // The report's name ends in the band number, not the band extension: ".RE2" for band 2.
    StatusLine(20, extension + " report created -> " + core.contest_name + ".RE" +
                       std::to_string(core.current_band));
  }
  LogWindowCurrent();
}
