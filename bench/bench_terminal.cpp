// Figures for the terminal front end: what the renderer writes for a first
// frame and for small changes (each line names what changed and shows the
// bytes), and how late the timer thread's ticks start against their
// deadlines at the keyer's 200.3 Hz while sending, on a quiet machine and
// with a busy thread on every core, at normal priority and, where this user
// may have it, real-time. The idle logger is measured by bench_pty.
// A plain program: it prints the figures, it does not judge them.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/devices/devices.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/timer_thread.h"
#include "bench/lib/busy_cores.h"

namespace {

using pc::terminal::CursorShape;
using pc::terminal::CursorView;
using pc::terminal::Renderer;
using pc::terminal::TimerThread;

constexpr uint32_t kFastReload = 5957;

// A screen like the logger's: framed panels in several colours, text rows.
std::vector<uint8_t> BusyScreen() {
  std::vector<uint8_t> cells(pc::kVideoBytes);
  for (int row = 0; row < pc::kScreenRows; ++row) {
    for (int col = 0; col < pc::kScreenColumns; ++col) {
      const int at = 2 * (row * pc::kScreenColumns + col);
      const bool frame = row == 0 || row == 8 || row == 17 || col == 0 || col == 60 || col == 79;
      cells[at] = frame ? 205 : static_cast<uint8_t>("OK1QK JO60 59 001 144.300 "[(row * 7 + col) % 26]);
      cells[at + 1] = col < 60 ? (row < 9 ? 0x1F : row < 18 ? 0x2F : 0x70) : 0x4E;
    }
  }
  return cells;
}

// The bytes as text: ESC as \e, other controls and bytes above 126 as \xNN.
std::string Escaped(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      text += "\\e";
    } else if (c < 0x20 || c > 0x7E) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

void Line(const char* what, const std::string& out, bool show) {
  std::printf("renderer: %-62s %4zu bytes%s%s\n", what, out.size(), show ? "  " : "", show ? Escaped(out).c_str() : "");
}

void RendererFigures() {
  // The cursor stays at column 10, row 12 (an underline) throughout, as the
  // entry line's cursor does while the clock or a panel changes.
  const CursorView cursor{10, 12, CursorShape::kUnderline};
  std::vector<uint8_t> cells = BusyScreen();
  Renderer renderer;
  std::string out;
  renderer.Render(cells.data(), cursor, out);
  Line("first frame, a logger-like screen of panels in 4 colours", out, false);

  std::vector<uint8_t> blank(pc::kVideoBytes);
  for (int i = 0; i < pc::kVideoBytes; i += 2) blank[i] = ' ', blank[i + 1] = 0x07;
  Renderer blank_renderer;
  out.clear();
  blank_renderer.Render(blank.data(), cursor, out);
  Line("first frame, a blank screen", out, false);

  // Each of the following is the next frame after the one before it.
  cells[2 * (5 * 80 + 30)] = 'X';
  out.clear();
  renderer.Render(cells.data(), cursor, out);
  Line("next frame: 1 character at row 6 col 31, its colours unchanged", out, true);
  cells[2 * (22 * 80 + 3)] = 'Y';
  cells[2 * (22 * 80 + 3) + 1] = 0x9E;
  out.clear();
  renderer.Render(cells.data(), cursor, out);
  Line("next frame: 1 cell at row 23 col 4, new colours and blink", out, true);
  for (int i = 0; i < 8; ++i) cells[2 * (70 + i)] = static_cast<uint8_t>('0' + i);
  out.clear();
  renderer.Render(cells.data(), cursor, out);
  Line("next frame: the clock, 8 characters at row 1 cols 71-78", out, true);
  cells[2 * (70 + 7)] = '9';
  out.clear();
  renderer.Render(cells.data(), cursor, out);
  Line("next frame: the clock's last digit only", out, true);

  constexpr int kFrames = 2000;
  const auto start = std::chrono::steady_clock::now();
  size_t total = 0;
  for (int i = 0; i < kFrames; ++i) {
    renderer.Invalidate();
    out.clear();
    renderer.Render(cells.data(), cursor, out);
    total += out.size();
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  std::printf("renderer: time to render a whole logger-like frame              %.1f us (%zu bytes)\n", us / kFrames,
              total / kFrames);
}

// The timer run: the machine's own tick (vector 08h, the device and audio
// counts) plus a note of how late each tick ran.
struct TimerRun {
  std::vector<int64_t> lateness_ns;
  std::atomic<uint64_t> ticks{0};
  int64_t first_ns = 0, last_ns = 0;  // when the first and the last tick ran
};

void MeasuredTick(void* context, int64_t deadline_ns) {
  const int64_t now = TimerThread::MonotonicNs();
  auto* run = static_cast<TimerRun*>(context);
  if (run->lateness_ns.size() < run->lateness_ns.capacity()) run->lateness_ns.push_back(now - deadline_ns);
  if (run->ticks.fetch_add(1, std::memory_order_relaxed) == 0) run->first_ns = now;
  run->last_ns = now;
  pc::detail::RunTimerInterrupt();
  pc::detail::CountFastTick();
  pc::detail::AudioFastTick(kFastReload);
}

// A logger-like 08h handler: the eleventh tick to the BIOS (time of day, 1Ch),
// the others to the keyer, which while "sending" changes the key line every
// twelfth tick (a dot at about 20 wpm).
struct KeyerModel {
  std::atomic<bool> sending{false};
  int divider = 0, element = 0;  // under the interrupt lock
  uint8_t line = 0;
};
KeyerModel keyer;

void FastTick() {
  if (++keyer.divider >= 11) {
    keyer.divider = 0;
    pc::detail::BiosTimerHandler();
    return;
  }
  if (keyer.sending.load(std::memory_order_relaxed) && ++keyer.element >= 12) {
    keyer.element = 0;
    keyer.line = static_cast<uint8_t>(keyer.line ^ 1);
    pc::PortOut(0x3FC, keyer.line);
  }
  pc::PortOut(0x20, 0x20);
}

// What the logger's slow tick does to the screen: the clock, every sixth.
int slow_divider = 0;
void ClockTick() {
  if (++slow_divider < 6) return;
  slow_divider = 0;
  const pc::DateTime now = pc::Now();
  char text[12];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
  for (int i = 0; i < 8; ++i) pc::PutCell(71 + i, 1, static_cast<uint8_t>(text[i]), 0x1E);
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int64_t Percentile(std::vector<int64_t> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

struct Lateness {
  const char* policy = "normal";
  bool locked = false;
  double rate = 0, wakeups = 0, cpu_percent = 0;
  int64_t p50 = 0, p99 = 0, max = 0;
};

// The timer at the keyer's rate while "sending": the keyer model changes the
// key line every twelfth tick, so the timer stays precise and spins the last
// microseconds before each tick, as it does while the logger keys.
Lateness KeyingRun(bool real_time, double seconds) {
  pc::detail::ResetMachine({}, {});
  pc::SetVector(0x08, FastTick);
  pc::SetVector(0x1C, ClockTick);
  keyer.sending.store(true);
  // The lines start released, as the machine's reset left them: the first
  // change of the model's key line is then its first element.
  keyer.divider = 0;
  keyer.element = 0;
  keyer.line = 0;
  TimerRun run;
  run.lateness_ns.reserve(static_cast<size_t>(seconds * 250));

  const double cpu_start = CpuSeconds();
  const int64_t start = TimerThread::MonotonicNs();
  TimerThread timer;
  TimerThread::Client client;
  client.tick = MeasuredTick;
  client.context = &run;
  client.lock_memory = true;
  client.real_time = real_time;
  timer.Start(kFastReload, client);
  const int64_t end = start + static_cast<int64_t>(seconds * 1e9);
  while (TimerThread::MonotonicNs() < end) {
    const timespec pause{0, 100 * 1000000};
    nanosleep(&pause, nullptr);
  }
  Lateness l;
  l.policy = timer.Policy();
  l.locked = timer.MemoryLocked();
  timer.Stop();
  const double elapsed = static_cast<double>(TimerThread::MonotonicNs() - start) / 1e9;
  l.cpu_percent = 100.0 * (CpuSeconds() - cpu_start) / elapsed;
  const double ticking = static_cast<double>(run.last_ns - run.first_ns) / 1e9;
  l.rate = static_cast<double>(run.ticks.load() - 1) / ticking;
  l.wakeups = static_cast<double>(timer.Wakeups()) / elapsed;
  l.p50 = Percentile(run.lateness_ns, 0.50);
  l.p99 = Percentile(run.lateness_ns, 0.99);
  l.max = Percentile(run.lateness_ns, 1.0);
  return l;
}

void PrintLateness(const char* label, const Lateness& l, double seconds) {
  std::printf("keying %-30s late p50/p99/max %6.1f / %6.1f / %7.1f us (%.0f s; %s; memory %s; %.3f ticks/s; "
              "CPU %.2f %%)\n",
              label, static_cast<double>(l.p50) / 1e3, static_cast<double>(l.p99) / 1e3,
              static_cast<double>(l.max) / 1e3, seconds, l.policy, l.locked ? "locked" : "not locked", l.rate,
              l.cpu_percent);
}

void TimerFigures(double seconds) {
  std::printf("keying: ticks at %.3f/s (reload %u); how late each tick starts against its deadline\n",
              static_cast<double>(pc::kTimerInputHz) / kFastReload, kFastReload);
  PrintLateness("quiet, normal priority", KeyingRun(false, seconds), seconds);
  {
    bench::BusyCores load;
    char label[64];
    std::snprintf(label, sizeof label, "loaded (%u busy), normal priority", load.Threads());
    PrintLateness(label, KeyingRun(false, seconds), seconds);
  }
  const Lateness rt = KeyingRun(true, seconds);
  if (std::strcmp(rt.policy, "normal") == 0) {
    std::printf("keying with real-time rights: not granted to this user (see quokalog --help)\n");
    return;
  }
  PrintLateness("quiet, real-time", rt, seconds);
  bench::BusyCores load;
  char label[64];
  std::snprintf(label, sizeof label, "loaded (%u busy), real-time", load.Threads());
  PrintLateness(label, KeyingRun(true, seconds), seconds);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) seconds = 2;
    if (std::strncmp(argv[i], "--keying-seconds=", 17) == 0) seconds = std::atof(argv[i] + 17);
  }
  RendererFigures();
  TimerFigures(seconds);
  return 0;
}
