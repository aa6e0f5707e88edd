// Figures for the terminal front end: renderer output sizes and speed, the
// timer thread's rate and lateness against the ideal schedule at the keyer's
// 200.3 Hz, and the CPU the process uses while idle with that timer running.
// A plain program: it prints the figures, it does not judge them.
#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/devices/devices.h"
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

// What the logger's slow tick does to the screen: the clock.
void ClockTick() {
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

void TimerFigures(double seconds) {
  pc::detail::ResetMachine({}, {});
  pc::SetVector(0x1C, ClockTick);
  TimerRun run;
  run.lateness_ns.reserve(static_cast<size_t>(seconds * 250));
  Renderer renderer;
  std::string out;
  std::vector<uint8_t> cells(pc::kVideoBytes);
  int frames = 0;

  const double cpu_start = CpuSeconds();
  const int64_t start = TimerThread::MonotonicNs();
  TimerThread timer;
  timer.Start(kFastReload, MeasuredTick, &run);
  // The idle foreground: the front end's wait loop (a poll of one frame, a
  // render when video memory changed), with the output thrown away.
  const int64_t end = start + static_cast<int64_t>(seconds * 1e9);
  while (TimerThread::MonotonicNs() < end) {
    poll(nullptr, 0, 33);
    if (pc::detail::VideoDirty()) {
      pc::detail::ClearVideoDirty();
      for (int i = 0; i < pc::kVideoBytes; ++i) cells[i] = pc::VideoPeek(i);
      out.clear();
      renderer.Render(cells.data(), CursorView{}, out);
      ++frames;
    }
  }
  timer.Stop();
  const double elapsed = static_cast<double>(TimerThread::MonotonicNs() - start) / 1e9;
  const double cpu = CpuSeconds() - cpu_start;

  std::printf("timer: real-time scheduling                    %s\n", timer.RealTime() ? "yes (SCHED_FIFO)" : "no");
  // Ticks between the first and the last, over the time between them.
  const double ticking = static_cast<double>(run.last_ns - run.first_ns) / 1e9;
  std::printf("timer: fast ticks per second over %.1f s       %.3f (ideal %.3f)\n", ticking,
              static_cast<double>(run.ticks.load() - 1) / ticking,
              static_cast<double>(pc::kTimerInputHz) / kFastReload);
  std::printf("timer: lateness vs ideal schedule p50/p99/max  %.1f / %.1f / %.1f us\n",
              static_cast<double>(Percentile(run.lateness_ns, 0.50)) / 1e3,
              static_cast<double>(Percentile(run.lateness_ns, 0.99)) / 1e3,
              static_cast<double>(Percentile(run.lateness_ns, 1.0)) / 1e3);
  std::printf("idle: process CPU with the 200 Hz timer        %.3f %% of a core (%d frames rendered)\n",
              100.0 * cpu / elapsed, frames);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  if (argc > 1 && std::strcmp(argv[1], "--quick") == 0) seconds = 2;
  RendererFigures();
  TimerFigures(seconds);
  return 0;
}
