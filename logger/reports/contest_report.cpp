// The contest report.
//
// The per-square counts are 32-bit and as many as the squares list holds
// (it grows), so a busy square is never shown with a wrapped count. The top
// ten are the contacts of 2 to 5000 km, longest first, ties in log order:
// one stable sort gives what walking every distance from 5000 down would.
#include "logger/reports/contest_report.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/qso_record.h"
#include "logger/commands/contest.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/locator/locator_state.h"
#include "logger/cw/cw_state.h"
#include "logger/reports/report_files.h"
#include "logger/reports/reports_state.h"
#include "logger/version.h"
#include "platform/pc.h"
#include "tui/utils.h"

namespace {

// Builds the contest report as a list of text lines from the log in memory and the shared station,
// dialog and timer state, then writes it as one file. WriteContestReport first shows the progress
// figure, then has ContestReportText compose the lines, which are joined at the very end. The
// countries are not counted here: reports.worked_countries must be filled beforehand, and when it
// is empty both country parts are left out. The log itself is only read.
constexpr const char* kFrequencies[] = {"  50", " 144", " 432", "1296", "2320", "3400", "5668", "10368"};
constexpr int kTopCount = 10;
constexpr int kTopLongest = 5000, kTopShortest = 2;
// Six entries such as "JO90 = " plus a count of three and "; " take 12 columns each, so with the
// indent of four a full row is 76 wide, like the rule.
constexpr size_t kSquaresPerLine = 6, kCountriesPerLine = 5;

bool Cancelled(const QsoRecord& q) { return q.locator.Get() == CancelledMark(); }

// One overload for each field width the report prints; a field of another width needs its own. All
// pass through PrintableText before they reach a line.
std::string Text(const TextField<3>& f) { return PrintableText(f.Get()); }
std::string Text(const TextField<4>& f) { return PrintableText(f.Get()); }
std::string Text(const TextField<6>& f) { return PrintableText(f.Get()); }
std::string Text(const TextField<14>& f) { return PrintableText(f.Get()); }

// The contacts of the top list, in the order they are listed.
std::vector<int> TopTen(int contacts) {
  // Holds contact numbers, not records, so sorting moves only integers and the log keeps its
  // order.
  std::vector<int> listed;
  for (int n = 1; n <= contacts; ++n) {
    const QsoRecord& q = Qso(n);
    if (!Cancelled(q) && q.Points() >= kTopShortest && q.Points() <= kTopLongest) listed.push_back(n);
  }
  // Contacts 3, 7 and 9 with 410, 655 and 410 km come out as 7, 3, 9.
  std::stable_sort(listed.begin(), listed.end(), [](int a, int b) { return Qso(a).Points() > Qso(b).Points(); });
  // Cut only after sorting; cutting earlier would keep the first ten in the log instead of the
  // longest. A shorter list stays as it is.
  if (listed.size() > kTopCount) listed.resize(kTopCount);
  return listed;
}

// The progress the walk from 5000 km down would show where it stopped.
void ShowTopProgress(const std::vector<int>& listed) {
  // A full list stops at its tenth distance: 501 km gives 100 * (5001 - 501) / 5000 = 90.0. With
  // fewer than ten the walk would go down to 2 km, giving 99.98 before rounding. back() is reached
  // only when the list is full.
  const int last_distance = listed.size() == kTopCount ? Qso(listed.back()).Points() : kTopShortest;
  // The log window must be current first, because GotoXY counts from the window's corner.
  LogWindowCurrent();
  pc::GotoXY(8, core.entry_row);
  pc::Write(RealToStr(100.0 * (kTopLongest + 1 - last_distance) / kTopLongest, 4, 1) + "% REP");
}

}  // namespace

std::string ContestReportText() {
  // Contacts are numbered from 1 and next_qso is the number still free, so next_qso 41 means 40
  // contacts, capped at the capacity. An empty log gives 0 and the loops below do nothing.
  const int contacts = std::min<int>(core.next_qso - 1, core.capacity);
  const PrintDialogValues& v = reports.print;
  int ssb = 0, cw_contacts = 0;
  for (int n = 1; n <= contacts; ++n) {
    const QsoRecord& q = Qso(n);
    if (Cancelled(q)) continue;
    // Any mode other than exactly "SSB" is counted as CW, so the two counters together cover all
    // contacts not cancelled.
    if (q.mode.Get() == "SSB")
      ++ssb;
    else
      ++cw_contacts;
  }
  std::string hours, minutes;
  // Relaxed order is enough, as this one value is read by itself and nothing else depends on it.
  TicksToHoursMinutes(cw.operating_time.load(std::memory_order_relaxed), hours, minutes);
  // First and last go by place in the log, not by comparing dates. Contact 1 is read only if there
  // is one.
  const std::string first_date = contacts > 0 ? LocatorDashed(Text(Qso(1).date)) : "";
  const std::string last_date = contacts > 0 ? LocatorDashed(Text(Qso(contacts).date)) : "";
  const bool countries = !reports.worked_countries.empty();
  const std::string rule = "    " + std::string(72, '-');
  // The band is held within 1 to 8 before it becomes an index: 0 gives the first entry, 12 the
  // last.
  const std::string band = kFrequencies[(core.current_band < 1 ? 1 : core.current_band > 8 ? 8 : core.current_band) - 1];
  // The test avoids dividing by zero for an empty log; the cast keeps the fraction.
  const double per_contact = contacts > 0 ? static_cast<double>(core.score) / contacts : 0.0;

  std::vector<std::string> out;
  out.push_back("    C O N T E S T   -    " + v.contest_name);
  out.push_back("    CONTEST DATE    -    " + first_date + " -> " + last_date);
  out.push_back("    CALL            -    " + contest.own_call);
  out.push_back("    LOCATOR         -    " + locator_state.own_locator);
  out.push_back("    BAND            -    " + band + " MHz");
  out.push_back("    OPERATOR(s)     -    " + contest.operator_name);
  out.push_back("    HOME ADR        -    " + contest.home_address);
  out.push_back("    PORTABLE ADRESS -    " + contest.portable_address);
  out.push_back("    ASL             -    " + v.height + " m");
  out.push_back("    CLASS           -    " + contest.contest_class);
  out.push_back("    TOTAL QSO       -    " + std::to_string(cw_contacts + ssb));
  out.push_back("    TOTAT SCORE     -    " + std::to_string(core.score));
  out.push_back(rule);
  out.push_back("    CW(Qso)    - " + RightAligned(cw_contacts, 4) + "         SSB(Qso)  - " + RightAligned(ssb, 4));
  out.push_back("    WKD(Loc)   - " + RightAligned(static_cast<long long>(core.worked_squares.size()), 4) +
                "         ODX (km)  -  " + RightAligned(core.best_distance, 4));
  out.push_back("    km/QSO     - " + RealToStr(per_contact, 7, 1) + "      WKD TIME  -  " + hours + ":" + minutes);
  if (countries)
    out.push_back("    COUNTRIES  - " + RightAligned(static_cast<long long>(reports.worked_countries.size()), 4));
  out.push_back(rule);
  out.push_back("    TX     :  " + v.transmitter + "  " + v.power + " W OUTP.");
  out.push_back("    RX     :  " + v.receiver);
  out.push_back("    ANT    :  " + v.antenna);
  out.push_back(std::string("    SOFT   :  QUOKLOG ver ") + kLoggerVersion);
  out.push_back("    " + std::string(72, '='));
  out.emplace_back();
  out.push_back("    LOCATORS WKD :");
  out.push_back("    --------------");

  // Counted afresh each time, so a second report in one run counts the same.
  const std::vector<std::string>& squares = core.worked_squares;
  // Maps each square to its place in the list, so a contact costs one lookup instead of a walk
  // through all squares. square_counts uses the same places.
  std::unordered_map<std::string, size_t> square_index;
  for (size_t i = 0; i < squares.size(); ++i) square_index.emplace(squares[i], i);
  std::vector<uint32_t> square_counts(squares.size(), 0);
  for (int n = 1; n <= contacts; ++n) {
    // JO90AB is counted under JO90. A contact whose first four characters are not in the list adds
    // nothing.
    auto found = square_index.find(Qso(n).locator.Get().substr(0, 4));
    if (found != square_index.end()) ++square_counts[found->second];
  }
  std::string line = "    ";
  for (size_t i = 0; i < squares.size(); ++i) {
    line += squares[i] + " = " + RightAligned(square_counts[i], 3) + "; ";
    // i counts from 0, so rows are closed after entries 5, 11, 17 and so on.
    if ((i + 1) % kSquaresPerLine == 0) {
      out.push_back(line);
      line = "    ";
    }
  }
  // Writes the unfinished row. With no squares, or an exact multiple such as 12, it holds only the
  // four blanks of the indent.
  out.push_back(line);
  out.emplace_back();

  if (countries) {
    out.push_back("    COUNTRIES WKD :");
    out.push_back("    --------------");
    line = "    ";
    const std::vector<WorkedCountry>& list = reports.worked_countries;
    for (size_t i = 0; i < list.size(); ++i) {
      line += PrintableText(list[i].code) + " - " + RightAligned(list[i].count, 3) + ";   ";
      if ((i + 1) % kCountriesPerLine == 0) {
        out.push_back(line);
        line = "    ";
      }
    }
    // The unfinished row again, here after groups of five.
    out.push_back(line);
    out.emplace_back();
  }

  out.push_back("    TOP_10 by DISTANCE :");
  out.push_back("    ---------------------");
  const std::vector<int> top = TopTen(contacts);
  int rank = 1;
  for (int n : top) {
    const QsoRecord& q = Qso(n);
    // The rank is the place in the sorted list, so equal distances still get different ranks.
    out.push_back("    " + RightAligned(rank++, 2) + " " + Text(q.time) + " " + PadRight(Text(q.call), 13) + " " +
                  Text(q.report_sent) + ZeroFill(Text(q.serial_sent)) + "  " + Text(q.report_received) + " " +
                  ZeroFill(Text(q.serial_received)) + " " + Text(q.mode) + " " + Text(q.locator) + " " +
                  RightAligned(q.Points(), 4) + " km");
  }
  out.push_back("    " + std::string(71, '='));
  return JoinLines(out);
}

bool WriteContestReport() {
  const int contacts = std::min<int>(core.next_qso - 1, core.capacity);
  // The list is worked out here only for the progress figure; ContestReportText builds its own. It
  // is shown before the writing starts.
  ShowTopProgress(TopTen(contacts));
  // The band number ends the extension, so each band has its own file: band 3 gives ".RE3".
  return WriteReportFile(core.contest_name + ".RE" + std::to_string(core.current_band), ContestReportText());
}
