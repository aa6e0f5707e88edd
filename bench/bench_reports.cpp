// Report figures (not assertions): PRINTLOG (print file and contest report)
// on a 1999-contact band, the ADIF export of eight full bands, and Alt-C on a
// 1999-contact band with a 600-entry country file. The logger's procedures
// run in the harness, in a temporary directory; every file is written as in
// use, through a flushed temporary file and a rename. Figures are wall-clock
// times of this machine and vary with it and with its disk.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/band_table.h"
#include "formats/qso_record.h"
#include "logger/commands/contest.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/core/statistics.h"
#include "logger/cw/cw_state.h"
#include "logger/reports/adif_export.h"
#include "logger/reports/contest_report.h"
#include "logger/reports/countries.h"
#include "logger/reports/print_log.h"
#include "logger/reports/reports_state.h"
#include "platform/harness.h"
#include "platform/keys.h"
#include "tui/windows.h"

namespace {

using Clock = std::chrono::steady_clock;
using pc::harness::Harness;

constexpr int kFullBand = 1999;  // the capacity keeps one record for the entry line
constexpr int kRuns = 20;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
  double median, worst;
};
Figures Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples.back()};
}

void FreshState() {
  ResetCoreState();
  ResetCwState();
  ResetContestState();
  ResetReportsState();
  ResetWindows();
}

// 600 countries of one prefix each, two letters and a digit: A0 .. Z9 and on.
std::string CountryFile() {
  std::string file = "# 600 entries\r\n";
  for (int n = 0; n < 600; ++n) {
    const std::string prefix = std::string(1, static_cast<char>('A' + n / 100 % 26)) +
                               static_cast<char>('A' + n / 10 % 10) + std::to_string(n % 10);
    file += prefix + "," + prefix + ",\r\n";
  }
  return file;
}

QsoRecord Contact(int n) {
  QsoRecord q = FreshQsoRecord(n);
  q.date.Set("231226");
  q.time.Set("1405");
  const std::string prefix = std::string(1, static_cast<char>('A' + n / 100 % 26)) +
                             static_cast<char>('A' + n / 10 % 10) + std::to_string(n % 10);
  q.call.Set(prefix + "XYZ/P");  // every contact has a country, found after a few cuts
  q.report_sent.Set(n % 2 ? "599" : "59 ");
  q.report_received.Set(n % 2 ? "599" : "59 ");
  q.serial_received.Set("001");
  q.mode.Set(n % 2 ? "CW " : "SSB");
  q.locator.Set(std::string("JO") + static_cast<char>('0' + n % 10) + static_cast<char>('0' + n / 10 % 10) + "AA");
  q.SetPoints(static_cast<int16_t>(100 + n % 900));
  return q;
}

std::string BandBytes() {
  std::string bytes(static_cast<size_t>(kFullBand) * kQsoRecordSize, '\0');
  for (int n = 1; n <= kFullBand; ++n) QsoToBytes(Contact(n), &bytes[static_cast<size_t>(n - 1) * kQsoRecordSize]);
  return bytes;
}

// A full band in memory on 144 MHz, the statistics counted as loading does.
void UseFullBand() {
  core.contest_name = "TEST";
  core.current_band = 2;
  core.band_log_file = BandLogFileName("TEST", 2);
  contest.own_call = "OK1QK";
  core.capacity = kMaxLogCapacity;
  core.log.assign(kMaxLogCapacity + 1, FreshQsoRecord(0));
  for (int n = 1; n <= kFullBand; ++n) core.log[static_cast<size_t>(n)] = Contact(n);
  core.log[kFullBand + 1] = FreshQsoRecord(kFullBand + 1);
  core.next_qso = kFullBand + 1;
  core.current_qso = core.next_qso;
  core.entry_row = 7;
  ZeroStatistics();
  for (int n = 1; n <= kFullBand; ++n) CountLoadedQso(core.log[static_cast<size_t>(n)]);
  LogWindowCurrent();
}

void PrintLogFigure() {
  std::vector<double> samples;
  size_t print_bytes = 0, report_bytes = 0;
  for (int run = 0; run < kRuns; ++run) {
    FreshState();
    Harness h;
    h.WriteFile("EU_CTY.DAT", CountryFile());
    h.Start(
        [](int, char**) {
          UseFullBand();
          PrintLogAndReport();
          return 0;
        },
        {"quokalog"});
    std::vector<pc::KeyCode> keys;
    for (const char* field : {"VHF CONTEST", "TX-1", "100", "RX-1", "4X17", "250", "60"}) {
      for (const char* c = field; *c != '\0'; ++c) keys.push_back(static_cast<pc::KeyCode>(*c));
      keys.push_back(key::kEnter);
    }
    const pc::KeyCode last = keys.back();
    keys.pop_back();
    h.Keys(keys);
    const auto start = Clock::now();
    h.Key(last);  // the dialog closes: countries, print file, report
    samples.push_back(Ms(Clock::now() - start));
    print_bytes = h.ReadFile("TEST.2M").size();
    report_bytes = h.ReadFile("TEST.RE2").size();
  }
  // The texts alone, without the dialog, the country count and the disk.
  std::vector<double> texts;
  {
    FreshState();
    Harness h;
    h.Start(
        [&texts](int, char**) {
          UseFullBand();
          for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            const size_t size = PrintFileText().size() + ContestReportText().size();
            texts.push_back(Ms(Clock::now() - start) + static_cast<double>(size == 0));
          }
          return 0;
        },
        {"quokalog"});
  }
  const Figures t = Summarise(texts);
  const Figures f = Summarise(samples);
  std::printf(
      "PRINTLOG, 1999-contact band, 600-entry country file: median %.2f ms, worst %.2f ms (%d runs; print file %zu "
      "bytes, report %zu bytes; aim < 50 ms)\n",
      f.median, f.worst, kRuns, print_bytes, report_bytes);
  std::printf("  of which the print file's and the report's texts: median %.2f ms, worst %.2f ms\n", t.median,
              t.worst);
}

void AdifFigure() {
  const std::string band = BandBytes();
  std::vector<double> samples;
  size_t adif_bytes = 0;
  for (int run = 0; run < kRuns; ++run) {
    FreshState();
    Harness h;
    for (int b = 1; b <= kBandCount; ++b) h.WriteFile(BandLogFileName("TEST", b), band);
    double ms = 0;
    h.Start(
        [&ms](int, char**) {
          UseFullBand();
          const auto start = Clock::now();
          ExportAdif();
          ms = Ms(Clock::now() - start);
          return 0;
        },
        {"quokalog"});
    samples.push_back(ms);
    adif_bytes = h.ReadFile("TEST.ADI").size();
  }
  std::vector<double> texts;
  BandFiles files;
  files.fill(band);
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    const size_t size = AdifFileText(files, "OK1QK", "231226").size();
    texts.push_back(Ms(Clock::now() - start) + static_cast<double>(size == 0));
  }
  const Figures t = Summarise(texts);
  const Figures f = Summarise(samples);
  std::printf(
      "ADIF, eight bands of 1999 contacts: median %.2f ms, worst %.2f ms (%d runs; incl. writing the current band; "
      "ADIF file %zu bytes; aim < 50 ms)\n",
      f.median, f.worst, kRuns, adif_bytes);
  std::printf("  of which the ADIF text: median %.2f ms, worst %.2f ms\n", t.median, t.worst);
}

void AltCFigure() {
  FreshState();
  Harness h;
  h.WriteFile("EU_CTY.DAT", CountryFile());
  std::vector<double> samples;
  size_t countries = 0;
  h.Start(
      [&](int, char**) {
        UseFullBand();
        for (int run = 0; run < 100; ++run) {
          const auto start = Clock::now();
          ShowCountriesWorked();
          samples.push_back(Ms(Clock::now() - start));
        }
        countries = reports.worked_countries.size();
        return 0;
      },
      {"quokalog"});
  const Figures f = Summarise(samples);
  std::printf(
      "Alt-C, 1999-contact band, 600-entry country file: median %.2f ms, worst %.2f ms (100 runs; %zu countries; "
      "aim < 50 ms)\n",
      f.median, f.worst, countries);
}

}  // namespace

int main() {
  PrintLogFigure();
  AdifFigure();
  AltCFigure();
  return 0;
}
