// Converter figures (not assertions): converting a 2500-record band log on
// the batch road (read the log, build the records, totals and lines, load
// HEADER.DAT, write the EDI file with its flush to disk), with a full
// 600-entry country table. Runs in the harness, in a temporary directory;
// figures are wall-clock times of this machine and vary with it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/converter_state.h"
#include "converter/edi_writer.h"
#include "converter/flow.h"
#include "converter/log_reader.h"
#include "formats/country_file.h"
#include "formats/qso_record.h"
#include "platform/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRecords = 2500;
constexpr int kRuns = 20;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// 600 prefixes of two and three characters, two a line.
std::string CountryFile() {
  std::string bytes;
  for (int i = 0; i < 300; ++i) {
    const char a = static_cast<char>('A' + i % 26), b = static_cast<char>('A' + (i / 26) % 26);
    bytes += std::string{a, b, ' '} + "," + std::string{a, b} + "," + std::string{a, b, '9'} + ",\r\n";
  }
  return bytes;
}

std::string BandLog() {
  std::string bytes(static_cast<size_t>(kRecords) * kQsoRecordSize, '\0');
  for (int n = 1; n <= kRecords; ++n) {
    QsoRecord q = FreshQsoRecord(n);
    q.date.Set("261226");
    q.time.Set("1405");
    const char a = static_cast<char>('A' + n % 26), b = static_cast<char>('A' + (n / 26) % 12);
    q.call.Set(std::string{a, b} + std::to_string(n % 10) + "XYZ/P");
    q.report_sent.Set("59 ");
    q.report_received.Set("59 ");
    q.serial_received.Set(std::to_string(n % 1000));
    q.mode.Set(n % 3 == 0 ? "CW " : "SSB");
    q.locator.Set(std::string{static_cast<char>('A' + n % 18), static_cast<char>('A' + (n / 18) % 18)} +
                  std::to_string(n % 10) + std::to_string((n / 10) % 10) + "AA");
    q.SetPoints(static_cast<int16_t>(n % 7 == 0 ? 0 : n % 1500));
    if (n % 97 == 0) q.locator.Set(CancelledMark());
    QsoToBytes(q, &bytes[static_cast<size_t>(n - 1) * kQsoRecordSize]);
  }
  return bytes;
}

}  // namespace

int main() {
  const std::string log = BandLog();
  const std::string countries = CountryFile();
  std::vector<double> samples, in_memory;
  std::string message;
  pc::harness::Harness h;
  h.WriteFile(kCountryFileName, countries);
  h.WriteFile("BIG.144", log);
  h.WriteFile("HEADER.DAT", "Bench contest\r\n20261226\r\n20261227\r\nOK1QK\r\nJO70AB\r\n");
  h.Start(
      [&](int, char**) {
        for (int run = 0; run < kRuns; ++run) {
          const auto start = Clock::now();
          if (ConvertBatch("BIG.144", "BIG.EDI", true, message) != 0) return 1;
          samples.push_back(Ms(Clock::now() - start));
        }
        // The same work without the files: records, totals, lines, the whole text.
        const CountryTable table = converter.countries;
        for (int run = 0; run < kRuns; ++run) {
          const auto start = Clock::now();
          converter.countries = table;
          ConvertBandLog(log);
          FormatEdiLines();
          if (EdiFileLines().size() != static_cast<size_t>(kRecords) + 39) return 1;
          in_memory.push_back(Ms(Clock::now() - start));
        }
        return 0;
      },
      {"ediconv"});
  if (h.ExitCode() != 0) {
    std::printf("converter bench failed: %s\n", message.c_str());
    return 1;
  }
  std::sort(samples.begin(), samples.end());
  std::sort(in_memory.begin(), in_memory.end());
  std::printf(
      "converting a 2500-record band log to EDI, batch road incl. the file write and flush: median %.2f ms, "
      "worst %.2f ms (%d runs; aim < 20 ms)\n",
      samples[samples.size() / 2], samples.back(), kRuns);
  std::printf("  of which in memory (records, totals, lines, no files): median %.2f ms, worst %.2f ms\n",
              in_memory[in_memory.size() / 2], in_memory.back());
  std::printf("  (%s; EDI file %zu bytes)\n", message.c_str(), h.ReadFile("BIG.EDI").size());
  return 0;
}
