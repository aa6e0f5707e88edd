// Figures for the terminal front end: renderer output sizes and speed, the
// timer thread's rate and lateness against the ideal schedule at the keyer's
// 200.3 Hz while sending, and the CPU the process uses with that timer
// running, sending and idle.
// A plain program: it prints the figures, it does not judge them.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/devices/devices.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/timer_thread.h"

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

void RendererFigures() {
  const CursorView cursor{10, 12, CursorShape::kUnderline};
  std::vector<uint8_t> cells = BusyScreen();
  Renderer renderer;
  std::string out;
  renderer.Render(cells.data(), cursor, out);
  std::printf("renderer: full frame, logger-like screen       %zu bytes\n", out.size());

  std::vector<uint8_t> blank(pc::kVideoBytes);
  for (int i = 0; i < pc::kVideoBytes; i += 2) blank[i] = ' ', blank[i + 1] = 0x07;
  Renderer blank_renderer;
  out.clear();
  blank_renderer.Render(blank.data(), cursor, out);
  std::printf("renderer: full frame, blank screen             %zu bytes\n", out.size());

  // One changed character, same attribute, away from the last write.
  cells[2 * (5 * 80 + 30)] = 'X';
  out.clear();
  renderer.Render(cells.data(), cursor, out);
  std::printf("renderer: one changed character (+ cursor)     %zu bytes\n", out.size());
  // One changed cell with new colours and blink: the dearest single cell.
  cells[2 * (22 * 80 + 3)] = 'Y';
  cells[2 * (22 * 80 + 3) + 1] = 0x9E;
  out.clear();
  renderer.Render(cells.data(), cursor, out);
  std::printf("renderer: one changed cell, new attribute      %zu bytes\n", out.size());
  // The clock: eight characters in a row.
  for (int i = 0; i < 8; ++i) cells[2 * (70 + i)] = static_cast<uint8_t>('0' + i);
  out.clear();
  renderer.Render(cells.data(), cursor, out);
  std::printf("renderer: the clock (8 cells in a row)         %zu bytes\n", out.size());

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
  std::printf("renderer: full frame render time               %.1f us (%zu bytes avg)\n", us / kFrames,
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

// The front end's wake: the timer writes to a pipe once video memory changed.
int wake_pipe[2] = {-1, -1};
std::atomic<bool> wake_sent{false};
void AfterTicks(void*) {
  if (pc::detail::VideoDirty() && !wake_sent.exchange(true)) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(wake_pipe[1], &byte, 1);
  }
}

void TimerFigures(const char* label, bool sending, double seconds) {
  pc::detail::ResetMachine({}, {});
  pc::SetVector(0x08, FastTick);
  pc::SetVector(0x1C, ClockTick);
  keyer.sending.store(sending);
  TimerRun run;
  run.lateness_ns.reserve(static_cast<size_t>(seconds * 250));
  Renderer renderer;
  std::string out;
  std::vector<uint8_t> cells(pc::kVideoBytes);
  int frames = 0;

  const double cpu_start = CpuSeconds();
  const int64_t start = TimerThread::MonotonicNs();
  TimerThread timer;
  TimerThread::Client client;
  client.tick = MeasuredTick;
  client.context = &run;
  client.after_ticks = AfterTicks;
  timer.Start(kFastReload, client);
  // The idle foreground: the front end's wait (blocked in poll until the
  // timer says video memory changed, at most a second), rendering changed
  // cells with the output thrown away.
  const int64_t end = start + static_cast<int64_t>(seconds * 1e9);
  for (int64_t now = start; now < end; now = TimerThread::MonotonicNs()) {
    pollfd fd{wake_pipe[0], POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<int64_t>(1000, (end - now) / 1000000 + 1)));
    char drain[64];
    while (read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
    if (pc::detail::VideoDirty()) {
      pc::detail::ClearVideoDirty();
      wake_sent.store(false);
      for (int i = 0; i < pc::kVideoBytes; ++i) cells[i] = pc::VideoPeek(i);
      out.clear();
      renderer.Render(cells.data(), CursorView{}, out);
      ++frames;
    }
  }
  timer.Stop();
  const double elapsed = static_cast<double>(TimerThread::MonotonicNs() - start) / 1e9;
  const double cpu = CpuSeconds() - cpu_start;

  std::printf("%s: real-time scheduling              %s\n", label, timer.RealTime() ? "yes (SCHED_FIFO)" : "no");
  // Ticks between the first and the last, over the time between them.
  const double ticking = static_cast<double>(run.last_ns - run.first_ns) / 1e9;
  std::printf("%s: fast ticks per second over %.1f s %.3f (ideal %.3f)\n", label, ticking,
              static_cast<double>(run.ticks.load() - 1) / ticking,
              static_cast<double>(pc::kTimerInputHz) / kFastReload);
  std::printf("%s: lateness vs schedule p50/p99/max   %.1f / %.1f / %.1f us\n", label,
              static_cast<double>(Percentile(run.lateness_ns, 0.50)) / 1e3,
              static_cast<double>(Percentile(run.lateness_ns, 0.99)) / 1e3,
              static_cast<double>(Percentile(run.lateness_ns, 1.0)) / 1e3);
  std::printf("%s: timer thread wake-ups per second   %.1f\n", label, static_cast<double>(timer.Wakeups()) / elapsed);
  std::printf("%s: process CPU with the 200 Hz timer  %.3f %% of a core (%d frames rendered)\n", label,
              100.0 * cpu / elapsed, frames);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  if (argc > 1 && std::strcmp(argv[1], "--quick") == 0) seconds = 2;
  RendererFigures();
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return 1;
  // Sending keeps the timer precise (the lateness that Morse sees); idle
  // lets it sleep from slow tick to slow tick (the lateness there is by design).
  TimerFigures("sending", true, seconds);
  TimerFigures("idle   ", false, seconds);
  return 0;
}
