// Logger figures (not assertions): start-up to the first complete main screen
// with a 2000-contact band log, storing one contact with its flush to disk,
// the duplicate check over a full log (quiet, with a busy thread on every
// core, and the heap allocations it makes), and the resident memory at the
// entry line. The logger runs in the harness, in a temporary directory; figures are
// wall-clock times of this machine and vary with it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "bench/lib/busy_cores.h"
#include "formats/qso_record.h"
#include "logger/commands/contest.h"
#include "logger/core/checks.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/cw/cw_state.h"
#include "logger/quokalog.h"
#include "platform/harness.h"
#include "tui/windows.h"

// Every heap allocation of the process is counted, so a figure can say how
// many one operation makes.
namespace {
std::atomic<uint64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
using pc::harness::Harness;

constexpr int kFullLog = 2000;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void FreshState() {
  ResetCoreState();
  ResetCwState();
  ResetContestState();
  ResetWindows();
}

void WriteParameterFile(Harness& h) {
  h.WriteFile("TEST.PAR", "OK1QK\r\nJO59JJ\r\nOPERATOR\r\nHOME\r\nPORTABLE\r\nSINGLE-OP\r\n1020\r\n0\r\nAU\r\n2\r\n");
}

QsoRecord Contact(int n) {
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
  return q;
}

std::string BandLog(int contacts) {
  std::string bytes(static_cast<size_t>(contacts) * kQsoRecordSize, '\0');
  for (int n = 1; n <= contacts; ++n) QsoToBytes(Contact(n), &bytes[static_cast<size_t>(n - 1) * kQsoRecordSize]);
  return bytes;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

struct Figures {
  double median, worst;
};
Figures Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples.back()};
}

void StartUp() {
  const std::string log = BandLog(kFullLog);
  std::vector<double> samples;
  long rss_kb = -1;
  for (int run = 0; run < 20; ++run) {
    FreshState();
    Harness h;
    WriteParameterFile(h);
    h.WriteFile("TEST.144", log);
    const auto start = Clock::now();
    h.Start(RunQuokalog, {"quokalog", "TEST"});
    samples.push_back(Ms(Clock::now() - start));
    if (run == 0) {
      rss_kb = ResidentKb();
      // The last record is kept for the entry line, so the full file shows up to contact 1999.
      if (h.ScreenText().find("OK1999ABC") == std::string::npos) {
        std::printf("  (warning: the main screen does not show the end of the log)\n");
      }
    }
  }
  const Figures f = Summarise(samples);
  std::printf("start-up to the main screen, 2000-contact log: median %.2f ms, worst %.2f ms (20 runs; aim < 30 ms)\n",
              f.median, f.worst);
  std::printf("resident memory at the entry line with that log: %.1f MB (whole process; aim < 8 MB)\n",
              rss_kb / 1024.0);
}

void StoreContacts() {
  FreshState();
  Harness h;
  WriteParameterFile(h);
  h.Start(RunQuokalog, {"quokalog", "TEST"});
  std::vector<double> samples;
  for (int n = 1; n <= 1000; ++n) {
    h.Type("OK" + std::to_string(n) + "XYZ");
    h.Keys({key::kEnter, key::kEnter, key::kEnter});
    h.Type("001");
    h.Key(key::kEnter);
    h.Type("JO60AA");
    const auto start = Clock::now();
    h.Key(key::kEnter);  // StoreQso: score, write the record, flush, open the next line
    samples.push_back(Ms(Clock::now() - start));
  }
  const uint64_t size = h.ReadFile("TEST.144").size();
  const Figures f = Summarise(samples);
  std::printf("storing one contact incl. flush to disk: median %.3f ms, worst %.3f ms (1000 contacts; file %llu bytes)\n",
              f.median, f.worst, static_cast<unsigned long long>(size));
}

// The whole log is compared (the call matches nothing), quiet and with a
// busy thread on every core.
void DuplicateCheck(bool loaded) {
  FreshState();
  Harness h;
  std::vector<double> samples;
  uint64_t allocated = 0;
  h.Start(
      [&](int, char**) {
        core.capacity = kMaxLogCapacity;
        core.log.assign(kMaxLogCapacity + 1, FreshQsoRecord(0));
        for (int n = 1; n < kMaxLogCapacity; ++n) core.log[static_cast<size_t>(n)] = Contact(n);
        core.log[kMaxLogCapacity] = FreshQsoRecord(kMaxLogCapacity);
        core.next_qso = kMaxLogCapacity;
        core.current_qso = kMaxLogCapacity;
        LogWindowCurrent();
        samples.reserve(1000);
        const uint64_t before = allocations.load(std::memory_order_relaxed);
        for (int i = 0; i < 1000; ++i) {
          const auto start = Clock::now();
          CheckDuplicate("DL9XYZ/P");
          samples.push_back(Ms(Clock::now() - start));
        }
        allocated = allocations.load(std::memory_order_relaxed) - before;
        return 0;
      },
      {"quokalog"});
  const Figures f = Summarise(samples);
  if (!loaded) {
    std::printf("duplicate check over a 1999-contact log, quiet: median %.3f ms, worst %.3f ms (1000 checks; aim < 1 ms); "
                "%.1f heap allocations per check\n",
                f.median, f.worst, static_cast<double>(allocated) / 1000.0);
  } else {
    std::printf("duplicate check over a 1999-contact log, loaded (a busy thread on each of %u cores): median %.3f ms, "
                "worst %.3f ms\n",
                std::thread::hardware_concurrency(), f.median, f.worst);
  }
}

}  // namespace

int main() {
  StartUp();
  StoreContacts();
  DuplicateCheck(false);
  {
    bench::BusyCores load;
    DuplicateCheck(true);
  }
  return 0;
}
