// Damaged files, a few thousand of them, seeded: every start on them ends in
// a clean run-time error or a normal start that quits in order, never in a
// crash, an escaped exception or (in the sanitizer build) a sanitizer report.
// The logger starts on a damaged parameter file, band logs, setup, database,
// notebook and country file; the country, database and header readers are
// also fed on their own.
//
// QK_FUZZ_SEED and QK_FUZZ_CASES change the run; QK_FUZZ_CASE=n runs only
// case n, which is how a failure reported by its case number is replayed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "converter/header_file.h"
#include "formats/call_loc_record.h"
#include "formats/country_file.h"
#include "logger/commands/contest.h"
#include "logger/database/call_database.h"
#include "logger/commands/setup.h"
#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "logger/locator/locator_state.h"
#include "platform/files_internal.h"
#include "spine_helpers.h"
#include "tui/windows.h"

namespace {

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

// Good files from a real run: two contests' worth of records and a setup.
struct Seeds {
  std::string parameters, band_log, other_band, setup, database, notebook, countries;
};

const char kCountries[] = "# comment\r\nOK ,OK,OL,\r\nDL ,DA,DB,DC,DD,\r\nSP ,SN,SO,SP,SQ,SR,3Z,HF,\r\n";

class SeedRun : public spine_test::SpineTest {
 public:
  void TestBody() override {}
  Seeds Make() {
    WriteParameterFile();
    StartLogger();
    TypeContact("OK2ABC", "001", "JO60AA");
    TypeContact("DL1XYZ", "002", "JO62QM");
    TypeContact("SP6A/P", "017", "JO80KB");
    QuitConfirmed();
    Seeds seeds;
    seeds.parameters = h.ReadFile("TEST.PAR");
    seeds.band_log = h.ReadFile("TEST.144");
    seeds.other_band = seeds.band_log.substr(0, 2 * kQsoRecordSize);
    seeds.setup = h.ReadFile("DEFAULT.SET");
    std::vector<CallLocRecord> records = {MakeCallLocRecord("OK2ABC", "JO60AA", 3),
                                          MakeCallLocRecord("DL1XYZ", "JO62QM", 1),
                                          MakeCallLocRecord("SP6A", "JO80KB", 255)};
    seeds.database = CallLocFileBytes(records, records.size(), "");
    seeds.notebook = std::string(3 * 44, ' ');
    for (size_t i = 0; i < seeds.notebook.size(); i += 44) seeds.notebook.replace(i, 6, "OK2ABC");
    seeds.countries = kCountries;
    return seeds;
  }
};

// Text damage keeps the lines mostly lines; byte damage spares nothing.
std::string Damage(std::string bytes, bool text, std::mt19937& rng) {
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  static const char* const kTexts[] = {"2147483647", "2147483648", "-1", "-2147483648", "99999999999999999999",
                                       "", " ", "1e9", "0x10", "+5", "--", "\x1A", "\xFF\xFE", "\t\x7F"};
  const int steps = 1 + static_cast<int>(rng() % 4);
  for (int s = 0; s < steps; ++s) {
    switch (rng() % (text ? 8 : 6)) {
      case 0:  // one byte anything
        if (!bytes.empty()) bytes[pick(bytes.size())] = static_cast<char>(rng());
        break;
      case 1: {  // a byte that means something to a reader
        static const char kSpecial[] = {0, '\xFF', '\r', '\n', '\x1A', '-', '9', ' ', '\x7F', '\x80'};
        if (!bytes.empty()) bytes[pick(bytes.size())] = kSpecial[pick(sizeof kSpecial)];
        break;
      }
      case 2:  // cut short
        bytes.resize(pick(bytes.size() + 1));
        break;
      case 3: {  // a slice twice
        const size_t from = pick(bytes.size() + 1);
        const size_t length = pick(bytes.size() - from + 1);
        bytes.insert(pick(bytes.size() + 1), bytes.substr(from, length));
        break;
      }
      case 4: {  // junk
        std::string junk(1 + pick(text ? 300 : 120), '\0');
        for (char& c : junk) c = static_cast<char>(rng());
        bytes.insert(pick(bytes.size() + 1), junk);
        break;
      }
      case 5:  // a length byte or a number at its limit
        if (!bytes.empty()) bytes[pick(bytes.size())] = static_cast<char>(rng() % 2 ? 0xFF : 0x7F);
        break;
      case 6: {  // a whole line replaced
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t lf; (lf = bytes.find('\n', start)) != std::string::npos; start = lf + 1) {
          lines.push_back(bytes.substr(start, lf + 1 - start));
        }
        if (start < bytes.size()) lines.push_back(bytes.substr(start));
        if (lines.empty()) break;
        std::string& line = lines[pick(lines.size())];
        line = (rng() % 3 == 0 ? std::string(pick(400), static_cast<char>('A' + pick(26)))
                               : std::string(kTexts[pick(std::size(kTexts))])) +
               "\r\n";
        bytes.clear();
        for (const std::string& l : lines) bytes += l;
        break;
      }
      case 7: {  // line ends of another kind
        std::string out;
        const char* end = rng() % 2 ? "\n" : "\n\r";
        for (char c : bytes) {
          if (c == '\r') continue;
          if (c == '\n') {
            out += end;
          } else {
            out += c;
          }
        }
        bytes = out;
        break;
      }
    }
  }
  return bytes;
}

TEST(FileReadersFuzz, DamagedFilesEndInACleanErrorOrANormalStart) {
  // Thousands of starts and quits: what they store need not reach the disk.
  pc::detail::SetDiskFlushes(false);
  struct FlushesBack {
    ~FlushesBack() { pc::detail::SetDiskFlushes(true); }
  } flushes_back;
  SeedRun seed_run;
  const Seeds seeds = seed_run.Make();
  ASSERT_FALSE(seeds.band_log.empty());
  ASSERT_FALSE(seeds.parameters.empty());

  const uint64_t seed = EnvNumber("QK_FUZZ_SEED", 20261230);
  const uint64_t cases = EnvNumber("QK_FUZZ_CASES", 2000);
  const uint64_t only = EnvNumber("QK_FUZZ_CASE", UINT64_MAX);
  int errors = 0, starts = 0;
  for (uint64_t n = 0; n < cases; ++n) {
    if (only != UINT64_MAX && n != only) continue;
    SCOPED_TRACE("QK_FUZZ_SEED=" + std::to_string(seed) + " QK_FUZZ_CASE=" + std::to_string(n));
    std::mt19937 rng(static_cast<uint32_t>(seed * 1000003u + n));
    // Each file is damaged in one case of two, at least one in every case.
    const unsigned which = 1 + rng() % 127;
    Seeds files = seeds;
    if (which & 1) files.parameters = Damage(files.parameters, true, rng);
    if (which & 2) files.band_log = Damage(files.band_log, false, rng);
    if (which & 4) files.other_band = Damage(files.other_band, false, rng);
    if (which & 8) files.setup = Damage(files.setup, true, rng);
    if (which & 16) files.database = Damage(files.database, rng() % 2 == 0, rng);
    if (which & 32) files.notebook = Damage(files.notebook, false, rng);
    if (which & 64) files.countries = Damage(files.countries, true, rng);

    ResetCoreState();
    ResetCwState();
    ResetContestState();
    ResetSetupState();
    ResetLocatorState();
    ResetWindows();
    pc::harness::Harness h;
    h.WriteFile("TEST.PAR", files.parameters);
    h.WriteFile("TEST.144", files.band_log);
    h.WriteFile("TEST.432", files.other_band);
    h.WriteFile("DEFAULT.SET", files.setup);
    h.WriteFile(kDatabaseFile, files.database);
    h.WriteFile("TEST.NOT", files.notebook);
    h.WriteFile(kCountryFileName, files.countries);
    h.Start(RunQuokalog, {"quokalog", "TEST"});
    if (h.Running()) {
      // A little of everything that reads what was loaded.
      h.Key(key::kUp);
      h.Key(key::kUp);
      h.Key(key::kEsc);
      h.Type("OK2ABC");
      h.AdvanceMs(2000);
      h.Terminate();
    }
    ASSERT_FALSE(h.Running());
    ASSERT_NE(h.ExitCode(), -1) << "an exception escaped";
    if (h.EndedByRunError()) {
      ++errors;
      EXPECT_NE(h.RunErrorReport().find("Runtime error"), std::string::npos) << h.RunErrorReport();
    } else {
      ++starts;
      EXPECT_EQ(h.ExitCode(), 0);
    }
    if (HasFatalFailure()) return;
  }
  // Both endings were met: the damage reached the readers.
  if (only == UINT64_MAX && cases >= 200) {
    EXPECT_GT(errors, 0);
    EXPECT_GT(starts, 0);
  }

  // The readers the logger's start does not reach on their own: the country
  // file, the database image and the converter's header file.
  const std::vector<std::string> header = {"OK1QK", "JO59JJ", "FIELD DAY", "144 MHz", "OK1QK", "HOME 1",
                                           "PRAGUE", "CZ", "+420", "OK1QK@EXAMPLE", "10 W", "IC-202", "YAGI"};
  std::string header_text;
  for (const std::string& line : header) header_text += line + "\r\n";
  for (uint64_t n = 0; n < cases; ++n) {
    if (only != UINT64_MAX && n != only) continue;
    SCOPED_TRACE("readers QK_FUZZ_SEED=" + std::to_string(seed) + " QK_FUZZ_CASE=" + std::to_string(n));
    std::mt19937 rng(static_cast<uint32_t>(seed * 7919u + n));
    const CountryTable table = ParseCountryTable(Damage(kCountries, rng() % 2 == 0, rng));
    ASSERT_LE(table.entries.size(), kCountryTableCapacity);
    for (const CountryEntry& e : table.entries) {
      ASSERT_LE(e.code.size(), 3u);
      ASSERT_LE(e.prefix.size(), 4u);
    }
    (void)CountryOf(table, "OK2ABC");

    const CallLocFile database = ParseCallLocFile(Damage(seeds.database, rng() % 2 == 0, rng), 50);
    ASSERT_LE(database.records.size(), 50u);

    const std::string damaged_header = Damage(header_text, true, rng);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t lf; (lf = damaged_header.find('\n', start)) != std::string::npos; start = lf + 1) {
      lines.push_back(damaged_header.substr(start, lf - start));
    }
    lines.push_back(damaged_header.substr(start));
    EdiHeader edi;
    HeaderFromLines(lines, edi);
    (void)HeaderDatLines(edi);
  }
}

}  // namespace
