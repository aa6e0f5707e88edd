// Database figures (not assertions): start-up to the full main screen with a
// 9000-record CALL_LOC.DAT and a 1999-contact band log, one lookup over the
// 9000 records, and rewriting the 9000-record file as the quit does. The
// logger runs in the harness, in a temporary directory; figures are
// wall-clock times of this machine and vary with it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/call_loc_record.h"
#include "formats/qso_record.h"
#include "logger/commands/contest.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/cw/cw_state.h"
#include "logger/database/call_database.h"
#include "logger/database/database_state.h"
#include "logger/quokalog.h"
#include "platform/harness.h"
#include "tui/windows.h"

namespace {

using Clock = std::chrono::steady_clock;
using pc::harness::Harness;

constexpr int kRecords = 9000;
constexpr int kContacts = 1999;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The logger keeps its state in globals that outlive a Harness, so each measured run resets them
// first; otherwise a second run in this process would begin with the records and windows of the
// one before.
void FreshState() {
  ResetCoreState();
  ResetCwState();
  ResetContestState();
  ResetDatabaseState();
  ResetWindows();
}

// Calls run from S0 to S8999 without duplicates, in file order, so S8999 is the last record. The
// third argument is cut to eight bits and wraps: record 255 gets 255, record 256 gets 0, record
// 8999 gets 39.
std::string DatabaseFile() {
  std::string bytes;
  for (int i = 0; i < kRecords; ++i) {
    bytes += MakeCallLocRecord("S" + std::to_string(i), "JO60AB", static_cast<uint8_t>(i)).Text() + "\r\n";
  }
  return bytes;
}

// Records have a fixed size and no separators: contact n starts at byte (n - 1) * kQsoRecordSize,
// so contact 1 is at offset 0. The cast comes before the multiplication so that the product is
// computed in size_t.
std::string BandLog() {
  std::string bytes(static_cast<size_t>(kContacts) * kQsoRecordSize, '\0');
  for (int n = 1; n <= kContacts; ++n) {
    QsoRecord q = FreshQsoRecord(n);
    q.date.Set("231226");
    q.time.Set("1405");
    q.call.Set("OK" + std::to_string(n) + "ABC");
    q.report_sent.Set("59 ");
    q.report_received.Set("59 ");
    q.serial_received.Set("001");
    q.mode.Set("SSB");
    q.locator.Set("JO60AA");
    q.SetPoints(120);
    QsoToBytes(q, &bytes[static_cast<size_t>(n - 1) * kQsoRecordSize]);
  }
  return bytes;
}

struct Figures {
  double median, worst;
};
// Takes the samples by value, so sorting leaves the caller's order alone. There must be at least
// one sample. With an even count the median is the upper of the two middle values: for 20 samples
// it is index 10, the eleventh smallest.
Figures Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples.back()};
}

// Every run gets a new Harness and newly written files, and the clock starts only after the
// writes, so preparing the files is not in the figure.
void StartUp(const std::string& database_file, const std::string& log) {
  std::vector<double> samples;
  for (int run = 0; run < 20; ++run) {
    FreshState();
    Harness h;
    h.WriteFile("TEST.PAR", "OK1QK\r\nJO59JJ\r\nOPERATOR\r\nHOME\r\nPORTABLE\r\nSINGLE-OP\r\n1020\r\n0\r\nAU\r\n2\r\n");
    h.WriteFile("TEST.144", log);
    h.WriteFile("CALL_LOC.DAT", database_file);
    const auto start = Clock::now();
    h.Start(RunQuokalog, {"quokalog", "TEST"});
    samples.push_back(Ms(Clock::now() - start));
    // OK1999ABC is the last contact of the band log, so finding it on the screen shows that the
    // log was read to its end. A failure only prints a warning; the figures still follow.
    if (run == 0 && (DatabaseCount() != kRecords || h.ScreenText().find("OK1999ABC") == std::string::npos)) {
      std::printf("  (warning: the database or the log did not load in full)\n");
    }
  }
  const Figures f = Summarise(samples);
  std::printf("start-up to the main screen, %d-record database + %d-contact log: median %.2f ms, worst %.2f ms "
              "(20 runs; aim < 30 ms)\n",
              kRecords, kContacts, f.median, f.worst);
}

void LookupAndRewrite(const std::string& database_file) {
  FreshState();
  Harness h;
  h.WriteFile("CALL_LOC.DAT", database_file);
  std::vector<double> lookups, rewrites;
  h.Start(
      [&](int, char**) {
        // Loaded once and outside the timing; the lookups and the rewrites below both work on
        // these records in memory.
        LoadDatabase();
        for (int i = 0; i < 1000; ++i) {
          const auto start = Clock::now();
          LookupCall("S8999");  // the last record: every record is compared
          lookups.push_back(Ms(Clock::now() - start));
        }
        for (int i = 0; i < 20; ++i) {
          const auto start = Clock::now();
          SaveDatabase();
          rewrites.push_back(Ms(Clock::now() - start));
        }
        return 0;
      },
      {"quokalog"});
  const Figures l = Summarise(lookups);
  std::printf("one lookup over %d records: median %.3f ms, worst %.3f ms (1000 lookups; aim < 1 ms)\n", kRecords,
              l.median, l.worst);
  const Figures r = Summarise(rewrites);
  // The size is read from the harness's directory after the last rewrite, so h must still exist
  // here.
  std::printf("rewriting the %d-record CALL_LOC.DAT incl. flush and rename: median %.2f ms, worst %.2f ms "
              "(20 writes, %zu bytes)\n",
              kRecords, r.median, r.worst, h.ReadFile("CALL_LOC.DAT").size());
}

}  // namespace

int main() {
  const std::string database_file = DatabaseFile();
  StartUp(database_file, BandLog());
  LookupAndRewrite(database_file);
  return 0;
}
