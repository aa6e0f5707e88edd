// Keyer figures.
//
//   virtual   In the harness's virtual time: the element lengths and gaps of
//             the keyer's reference texts, and "AE" tick by tick, against
//             what the element programs must give (exact or not).
//   real      The real timer thread driving the keyer on a sim: port, at 22
//             and at 44 WPM, on a quiet machine and with every core busy:
//             tick lateness, the error of every dot and dash against its
//             ideal length in PC time, and the process CPU while keying.
//   sidetone  The delay from the port write that keys down to the tone's
//             first sample in a wav: recording.
//
// QK_BENCH_KEYER_SECONDS shortens the real-time runs (default 60 s each).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "logger/commands/contest.h"
#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "logger/cw/timer.h"
#include "platform/backend.h"
#include "platform/devices/devices.h"
#include "platform/harness.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"
#include "platform/terminal/timer_thread.h"
#include "tui/input.h"

namespace {

using pc::terminal::TimerThread;

constexpr uint16_t kCom1 = 0x3FC;
constexpr uint32_t kFastReload = 5957;
constexpr double kFastTickNs = 1e9 * kFastReload / pc::kTimerInputHz;

// --- Virtual time ---------------------------------------------------------------

std::vector<bool> virtual_key;  // the key line after each keyer tick

void RecordingKeyer() {
  KeyerTickHandler();
  virtual_key.push_back((pc::PortIn(kCom1) & 1) != 0);
}

// Key edges (keyer tick, down) of text sent at speed 22 with acceleration
// accel, counted from the first key down.
std::vector<std::pair<size_t, bool>> VirtualEdges(const std::string& text, int accel) {
  ResetCoreState();
  ResetCwState();
  virtual_key.clear();
  pc::harness::Harness h;
  h.Start(
      [&](int, char**) {
        core.current_mode = kModeCw;
        cw.keying_register = kCom1;
        InstallKeyingSet(KeyingKind::kSerial);
        cw.acceleration_wpm = static_cast<uint8_t>(accel);
        SetElementLengths(22);
        cw.keyer_vector = FindFreeVector();
        InstallTimer();
        pc::SetVector(cw.keyer_vector, RecordingKeyer);
        AppendToSendQueue(text);
        ReadKey();
        RemoveTimer();
        return 0;
      },
      {"bench"});
  h.AdvanceTicks(11 * 200);
  h.Key('q');
  std::vector<std::pair<size_t, bool>> edges;
  bool down = false;
  size_t first = 0;
  for (size_t t = 0; t < virtual_key.size(); ++t) {
    if (virtual_key[t] == down) continue;
    down = virtual_key[t];
    if (edges.empty()) first = t;
    edges.push_back({t - first, down});
  }
  return edges;
}

std::string EdgeText(const std::vector<std::pair<size_t, bool>>& edges) {
  std::string text;
  for (const auto& [tick, down] : edges) text += (down ? " down " : " up ") + std::to_string(tick);
  return text;
}

void VirtualFigures() {
  struct Case {
    const char* name;
    const char* text;
    int accel;
    std::vector<std::pair<size_t, bool>> ideal;
  } cases[] = {
      {"E (dot 9)", "E", 0, {{0, true}, {9, false}}},
      {"T (dash 27)", "T", 0, {{0, true}, {27, false}}},
      {"EE (gap 30)", "EE", 0, {{0, true}, {9, false}, {39, true}, {48, false}}},
      {"E E (gap 38)", "E E", 0, {{0, true}, {9, false}, {47, true}, {56, false}}},
      {"AE tick by tick", "AE", 0, {{0, true}, {9, false}, {17, true}, {44, false}, {74, true}, {83, false}}},
      {"+E-E (dots 6, 9)", "+E-E", 10, {{0, true}, {6, false}, {28, true}, {37, false}}},
  };
  for (const Case& c : cases) {
    const auto edges = VirtualEdges(c.text, c.accel);
    std::printf("virtual: %-18s %s  ->%s\n", c.name, edges == c.ideal ? "exact" : "DIFFERS", EdgeText(edges).c_str());
  }
}

// --- Real time ----------------------------------------------------------------

// The terminal front end's devices and timer without a terminal.
class BenchBackend final : public pc::detail::Backend {
 public:
  TimerThread* timer = nullptr;
  void WaitForKey() override {}
  void PollKeys() override {}
  void Delay(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  int64_t UtcMicros() override { return TimerThread::MonotonicNs() / 1000; }
  void TimerReloadChanged(uint32_t reload) override {
    if (timer != nullptr) timer->SetReload(reload);
  }
  void Speaker(uint16_t frequency_hz) override {
    pc::detail::NoteSpeaker(frequency_hz);
    pc::detail::AudioTone(frequency_hz);
  }
  pc::detail::PortDevice* Device(char kind, int n) override { return pc::detail::FoundDevice(kind, n); }
  [[noreturn]] void Exit(int code) override { std::exit(code); }
  void ReportError(const std::string& report) override { std::fprintf(stderr, "%s\n", report.c_str()); }
};

struct RealRun {
  std::vector<int64_t> lateness_ns;
  uint64_t fast_ticks = 0;  // under the interrupt lock
  // Key edges: the fast tick and the time the keyer tick that made it ran.
  struct Edge {
    uint64_t fast_tick;
    int64_t ns;
    bool down;
  };
  std::vector<Edge> edges;
  bool key = false;
  int64_t tick_ns = 0;
};
RealRun* run = nullptr;

void MeasuredTick(void*, int64_t deadline_ns) {
  const int64_t now = TimerThread::MonotonicNs();
  if (run->lateness_ns.size() < run->lateness_ns.capacity()) run->lateness_ns.push_back(now - deadline_ns);
  ++run->fast_ticks;
  run->tick_ns = now;
  pc::detail::RunTimerInterrupt();
  pc::detail::CountFastTick();
  pc::detail::AudioFastTick(pc::TimerReload());
}

void TimedKeyer() {
  KeyerTickHandler();
  const bool key = (pc::PortIn(kCom1) & 1) != 0;
  if (key != run->key && run->edges.size() < run->edges.capacity()) {
    run->key = key;
    run->edges.push_back({run->fast_ticks, run->tick_ns, key});
  }
}

int64_t Percentile(std::vector<int64_t> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string TempPath(const char* name) {
  const char* base = std::getenv("TMPDIR");
  return std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qk-bench-keyer-" +
         std::to_string(getpid()) + "-" + name;
}

void RealFigures(int speed, bool busy, double seconds) {
  const std::string sim = TempPath("com1.log");
  setenv("QUOKALOG_COM1", ("sim:" + sim).c_str(), 1);
  setenv("QUOKALOG_AUDIO", "none", 1);
  BenchBackend backend;
  pc::detail::InstallBackend(&backend);
  pc::detail::OpenDevices();
  pc::detail::ResetMachine(pc::detail::PresentSerialBases(), {});
  std::string audio_error;
  pc::detail::OpenAudio(audio_error);

  RealRun measured;
  measured.lateness_ns.reserve(static_cast<size_t>(seconds * 250));
  measured.edges.reserve(static_cast<size_t>(seconds * 100));
  run = &measured;

  ResetCoreState();
  ResetCwState();
  core.current_mode = kModeCw;
  cw.keying_register = kCom1;
  InstallKeyingSet(KeyingKind::kSerial);
  {
    pc::InterruptsOff off;
    cw.speed_wpm = static_cast<uint8_t>(speed);
    SetElementLengths(speed);
  }
  cw.keyer_vector = FindFreeVector();

  std::atomic<bool> burning{busy};
  std::vector<std::thread> burners;
  if (busy) {
    const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i)
      burners.emplace_back([&burning] {
        volatile uint64_t x = 0;
        while (burning.load(std::memory_order_relaxed)) x = x + 1;
      });
  }

  TimerThread timer;
  backend.timer = &timer;
  TimerThread::Client client;
  client.tick = MeasuredTick;
  timer.Start(65536, client);
  InstallTimer();
  pc::SetVector(cw.keyer_vector, TimedKeyer);

  const double cpu_start = CpuSeconds();
  const int64_t start = TimerThread::MonotonicNs();
  const int64_t end = start + static_cast<int64_t>(seconds * 1e9);
  while (TimerThread::MonotonicNs() < end) {
    bool low;
    {
      pc::InterruptsOff off;
      low = cw.send_queue.size() < 60;
    }
    if (low) AppendToSendQueue("CQ TEST OK1QK PARIS 5NN 599012 JO59JJ ");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const double elapsed = static_cast<double>(TimerThread::MonotonicNs() - start) / 1e9;
  const double cpu = CpuSeconds() - cpu_start;
  RemoveTimer();
  timer.Stop();
  burning.store(false);
  for (auto& t : burners) t.join();
  pc::detail::CloseAudio();
  pc::detail::CloseDevices();
  pc::detail::InstallBackend(nullptr);
  run = nullptr;
  std::remove(sim.c_str());

  // Each key-down: its length in real time against the PC-time length of the
  // fast ticks between its edges.
  std::vector<double> dot_errors, dash_errors;
  const uint64_t split = static_cast<uint64_t>((cw.dot_length + cw.dash_length) / 2);
  for (size_t i = 0; i + 1 < measured.edges.size(); ++i) {
    const auto& a = measured.edges[i];
    const auto& b = measured.edges[i + 1];
    if (!a.down || b.down) continue;
    const double ideal = static_cast<double>(b.fast_tick - a.fast_tick) * kFastTickNs;
    const double error = 100.0 * std::fabs(static_cast<double>(b.ns - a.ns) - ideal) / ideal;
    (b.fast_tick - a.fast_tick > split ? dash_errors : dot_errors).push_back(error);
  }
  const char* load = busy ? "busy " : "quiet";
  std::printf("real %d WPM %s: real-time scheduling %s, %.0f s, %zu dots, %zu dashes\n", speed, load,
              timer.RealTime() ? "yes (SCHED_FIFO)" : "no", elapsed, dot_errors.size(), dash_errors.size());
  std::printf("real %d WPM %s: tick lateness p50/p99/max       %.1f / %.1f / %.1f us\n", speed, load,
              static_cast<double>(Percentile(measured.lateness_ns, 0.50)) / 1e3,
              static_cast<double>(Percentile(measured.lateness_ns, 0.99)) / 1e3,
              static_cast<double>(Percentile(measured.lateness_ns, 1.0)) / 1e3);
  std::printf("real %d WPM %s: dot error p50/p99/max            %.3f / %.3f / %.3f %%\n", speed, load,
              Percentile(dot_errors, 0.5), Percentile(dot_errors, 0.99), Percentile(dot_errors, 1.0));
  std::printf("real %d WPM %s: dash error p50/p99/max           %.3f / %.3f / %.3f %%\n", speed, load,
              Percentile(dash_errors, 0.5), Percentile(dash_errors, 0.99), Percentile(dash_errors, 1.0));
  if (!busy) std::printf("real %d WPM %s: process CPU while keying        %.3f %% of a core\n", speed, load, 100.0 * cpu / elapsed);
}

// --- Sidetone edge ----------------------------------------------------------------

// The wav: sink writes PC time: the tone must start on the first sample
// after the tick whose port write keyed down.
void SidetoneFigures() {
  const std::string wav = TempPath("tone.wav");
  setenv("QUOKALOG_AUDIO", ("wav:" + wav).c_str(), 1);
  std::string error;
  if (!pc::detail::OpenAudio(error)) {
    std::printf("sidetone: %s\n", error.c_str());
    return;
  }
  BenchBackend backend;
  pc::detail::InstallBackend(&backend);
  // Ten fast ticks of silence, the key down (tone on) in the eleventh, twenty
  // ticks of tone.
  uint64_t write_tick = 0;
  for (int t = 1; t <= 30; ++t) {
    if (t == 11) {
      write_tick = static_cast<uint64_t>(t);
      backend.Speaker(500);
    }
    pc::detail::AudioFastTick(kFastReload);
  }
  pc::detail::CloseAudio();
  pc::detail::InstallBackend(nullptr);
  std::ifstream in(wav, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(wav.c_str());
  uint32_t rate = 0;
  if (bytes.size() > 44) std::memcpy(&rate, bytes.data() + 24, 4);
  size_t first = 0;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
    const int16_t s = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    if (s != 0) {
      first = (i - 44) / 2;
      break;
    }
  }
  // Samples written before the keying tick's own audio.
  const double edge = static_cast<double>((write_tick - 1) * kFastReload) * rate / pc::kTimerInputHz;
  std::printf("sidetone: wav: first tone sample after the keying write  %.1f samples (%.3f ms; the tone starts at phase 0)\n",
              static_cast<double>(first) - edge, (static_cast<double>(first) - edge) * 1000.0 / rate);
  std::printf("sidetone: alsa: the tick stores the tone, the audio thread reads it once a 4 ms period into a 12 ms buffer\n");
}

}  // namespace

int main() {
  double seconds = 60;
  if (const char* s = std::getenv("QK_BENCH_KEYER_SECONDS")) seconds = std::max(1.0, std::atof(s));
  VirtualFigures();
  SidetoneFigures();
  for (bool busy : {false, true})
    for (int speed : {22, 44}) RealFigures(speed, busy, seconds);
  return 0;
}
