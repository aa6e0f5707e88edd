// The countries worked.
//
// The list is kept in the order countries are first met and grows as needed,
// so a log with contacts from many countries is never miscounted; the Alt-C
// window shows as many entries as its seven rows hold.
#include "logger/reports/countries.h"

#include "formats/country_file.h"
#include "formats/qso_record.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/reports/report_files.h"
#include "logger/reports/reports_state.h"
#include "platform/pc.h"
#include "tui/utils.h"

namespace {

constexpr size_t kCodeMax = 3;
constexpr int kEntriesPerLine = 6;

std::string ListEntry(const WorkedCountry& country) {
  return "(" + PrintableText(country.code) + RightAligned(country.count, 3) + ")  ";
}

}  // namespace

void CountCountry(const std::string& code) {
  const std::string cut = code.substr(0, kCodeMax);
  if (cut.empty()) return;
  auto [at, added] = reports.worked_index.try_emplace(cut, reports.worked_countries.size());
  if (added) reports.worked_countries.push_back({cut, 0});
  ++reports.worked_countries[at->second].count;
}

bool LoadCountries() {
  reports.country_table = CountryTable{};
  reports.country_table_loaded = LoadCountryTable(reports.country_table);
  reports.country_index =
      reports.country_table_loaded ? IndexCountryTable(reports.country_table) : CountryIndex{};
  return reports.country_table_loaded;
}

void ReleaseCountryTable() {
  reports.country_table = CountryTable{};
  reports.country_index = CountryIndex{};
  reports.country_table_loaded = false;
}

void ClearWorkedCountries() {
  reports.worked_countries.clear();
  reports.worked_index.clear();
}

void CountLogCountries(int column, int row) {
  const int next = core.next_qso;
  std::string shown;
  for (int i = 1; i < next && InLog(i); ++i) {
    const QsoRecord& qso = Qso(i);
    if (qso.locator.Get() == CancelledMark()) continue;
    CountCountry(CountryOf(reports.country_index, qso.call.Get()));
    const std::string progress = RealToStr(100.0 * i / next, 4, 1) + "% LOG";
    if (progress != shown) {  // the same text again changes nothing on the screen
      pc::GotoXY(column, row);
      pc::Write(progress);
      shown = progress;
    }
  }
}

void ShowCountriesWorked() {
  const pc::ConsoleState saved = pc::GetConsoleState();
  ClearWorkedCountries();
  if (pc::FileExists(kCountryFileName)) {
    pc::Window(kInfoPanelLeft, kInfoPanelTop, kInfoPanelRight, kInfoPanelBottom);
    pc::TextBackground(kLogBackground);
    pc::TextColor(kLogTextColour);
    pc::ClrScr();
    if (!LoadCountries()) {
      ShowFileError("Read", kCountryFileName, false);
    } else {
      CountLogCountries(1, 1);
      pc::Window(kInfoPanelLeft, kInfoPanelTop, kInfoPanelRight, kInfoPanelBottom);
      pc::ClrScr();
      // Row by row, each row cut one cell short of the window's edge, so the
      // console neither wraps nor scrolls what is already shown.
      const size_t width = kInfoPanelRight - kInfoPanelLeft;
      const size_t rows = kInfoPanelBottom - kInfoPanelTop + 1;
      const std::vector<WorkedCountry>& list = reports.worked_countries;
      for (size_t row = 0; row < rows && row * kEntriesPerLine < list.size(); ++row) {
        std::string line;
        for (size_t k = row * kEntriesPerLine; k < list.size() && k < (row + 1) * kEntriesPerLine; ++k)
          line += ListEntry(list[k]);
        pc::GotoXY(1, static_cast<int>(row) + 1);
        pc::Write(line.substr(0, width));
      }
    }
  }
  ReleaseCountryTable();
  LogWindowCurrent();
  pc::GotoXY(saved.left + saved.cursor_x - pc::WindowLeft(), saved.top + saved.cursor_y - pc::WindowTop());
}
