// The test front end: a program thread, a strict hand-over, virtual time.
//
// The program runs on its own thread, but never at the same time as the test:
// one mutex and one condition variable pass a "turn" back and forth, so every
// run is deterministic and every byte the two share is ordered by the mutex.
// The program gives the turn back when it is idle (waiting for a key with an
// empty script, or polling for a key in a delay loop) or has ended.
//
// Virtual time counts timer input cycles. A fast tick falls every
// TimerReload() cycles; a new reload takes effect after the tick in progress,
// as channel 0 reloads at the end of a count. Time only moves inside the
// program's waits (ReadChar, DelayMs, a busy poll), by exactly what the
// script asks for, and each tick calls vector 08h on the thread that holds
// the turn.
//
// The script is a queue of relative items: a key (delivered to the key queue
// when it reaches the front), a wait of some cycles, a wait of some fast
// ticks. A wait's clock starts when it reaches the front of the queue.
//
// The program ends by returning, by ExitProgram or RunError (Exit throws a
// private unwind that only the thread's top catches), or by the destructor,
// which makes the program's wait throw the same unwind.
#include "platform/harness.h"

#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/backend.h"
#include "platform/civil_time.h"
#include "platform/devices/devices.h"
#include "platform/files_internal.h"
#include "platform/machine_internal.h"
#include "platform/terminal/tick_scheduler.h"

namespace pc::harness {

namespace {

// Thrown from Backend::Exit and from a wait the destructor interrupts; caught
// only at the top of the program thread.
struct ProgramUnwind {
  int code;
};

// Rounded up, so that delays adding up to a scripted wait always reach it.
uint64_t CyclesForMs(uint64_t ms) { return (ms * kTimerInputHz + 999) / 1000; }

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qk-harness-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("harness: cannot create " + templ);
  return templ;
}

}  // namespace

struct Harness::Impl final : detail::Backend {
  // A keying device that records every register value it is given.
  class Recorder final : public detail::PortDevice {
   public:
    Recorder(Impl* impl, uint16_t port, char kind, std::string name)
        : impl_(impl), port_(port), kind_(kind), name_(std::move(name)) {}
    void WriteLines(uint8_t value) override {
      impl_->port_writes.push_back({FastTickCount(), port_, value, impl_->now_cycles});
    }
    // Recorded like a write when it changes the lines, so a test sees them
    // fall on every end. An untouched serial port is already at rest (0); a
    // parallel port's power-on state is unknown, so its release is recorded.
    void Release() override {
      const bool touched = impl_->AnyPortWrite(port_);
      const uint8_t before = touched ? impl_->LastPortValue(port_) : 0;
      const uint8_t released = detail::ReleasedLines(kind_, before);
      if (touched ? released != before : released != 0) WriteLines(released);
    }
    std::string Describe() const override { return name_; }
    bool Lost() const override { return lost.load(std::memory_order_relaxed); }
    std::atomic<bool> lost{false};

   private:
    Impl* impl_;
    uint16_t port_;
    char kind_;
    std::string name_;
  };

  struct Item {
    enum Kind { kKey, kWaitCycles, kWaitTicks } kind;
    KeyCode key = 0;
    uint64_t amount = 0;  // cycles or ticks
    bool active = false;  // the wait's clock has started
    uint64_t target = 0;  // absolute cycles or tick count once active
  };

  explicit Impl(HarnessOptions opts) : options(std::move(opts)) {}

  // ---- The machine's outside world -------------------------------------
  HarnessOptions options;
  std::string dir;
  std::vector<std::unique_ptr<Recorder>> serial, parallel;  // COMn / LPTn at index n-1
  std::vector<PortWrite> port_writes;
  std::vector<SpeakerEvent> speaker_events;

  // ---- Virtual time ---------------------------------------------------------
  int64_t start_micros = 0;
  uint64_t now_cycles = 0;
  uint64_t next_tick_at = 65536;  // the time of the next tick to run
  // Inside a tick: its own time, which the clock reads.
  bool in_tick = false;
  uint64_t tick_cycles = 0;

  // ---- The sleeping timer ------------------------------------------------------
  terminal::TickScheduler scheduler;
  uint64_t seen_events = 0, seen_keying = 0;
  uint64_t timer_wakes = 0;

  // ---- Script -----------------------------------------------------------------
  std::deque<Item> script;
  bool polled_empty = false;  // KeyPressed answered false since the last wait
  int busy_polls = 0;         // false answers in a row with no wait between
  static constexpr int kBusyPolls = 64;  // then a poll lets one tick pass

  // ---- Hand-over and the program ------------------------------------------
  std::mutex lock;
  std::condition_variable turn_changed;
  bool program_turn = false;
  bool stop = false;
  std::thread program;
  std::thread::id program_id;
  bool running = false;
  int exit_code = 0;
  bool run_error = false;
  std::string error_report;
  std::vector<std::string> arg_storage;
  std::vector<char*> argv;

  bool OnProgramThread() const { return running && std::this_thread::get_id() == program_id; }

  bool AnyPortWrite(uint16_t port) const {
    for (const PortWrite& w : port_writes) {
      if (w.port == port) return true;
    }
    return false;
  }
  uint8_t LastPortValue(uint16_t port) const {
    for (auto it = port_writes.rbegin(); it != port_writes.rend(); ++it) {
      if (it->port == port) return it->value;
    }
    return 0;
  }

  // ---- Hand-over ----------------------------------------------------------------
  // Test thread: let the program run until it gives the turn back.
  void RunProgram() {
    std::unique_lock<std::mutex> guard(lock);
    program_turn = true;
    turn_changed.notify_all();
    turn_changed.wait(guard, [this] { return !program_turn; });
  }

  // Program thread: give the turn to the test and wait for it to come back.
  void Idle() {
    // A wait while the destructor unwinds the program (a destructor that
    // reads a key) must not hand over again.
    if (stop) throw ProgramUnwind{0};
    bool unwind = false;
    {
      std::unique_lock<std::mutex> guard(lock);
      program_turn = false;
      turn_changed.notify_all();
      turn_changed.wait(guard, [this] { return program_turn; });
      unwind = stop;
    }
    if (unwind) throw ProgramUnwind{0};
  }

  void ProgramMain(std::function<int(int, char**)> body) {
    {
      std::unique_lock<std::mutex> guard(lock);
      turn_changed.wait(guard, [this] { return program_turn; });
    }
    int code = 0;
    bool interrupted = false;
    bool escaped = false;
    try {
      code = body(static_cast<int>(arg_storage.size()), argv.data());
      // A plain return is an end like any other: nothing stays keyed.
      detail::RunCleanupHooks();
      detail::ReleaseAllDevices();
    } catch (const ProgramUnwind& unwind) {
      code = unwind.code;
      interrupted = stop;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "harness: the program threw: %s\n", e.what());
      code = -1;
      escaped = true;
    } catch (...) {
      std::fprintf(stderr, "harness: the program threw an unknown exception\n");
      code = -1;
      escaped = true;
    }
    if (escaped) {
      // An escaping exception is an end too: nothing stays keyed.
      detail::RunCleanupHooks();
      detail::ReleaseAllDevices();
    }
    std::unique_lock<std::mutex> guard(lock);
    if (!interrupted) exit_code = code;
    running = false;
    program_turn = false;
    turn_changed.notify_all();
  }

  // Test thread: after a script call, let the program (or, without one, the
  // script itself) run until idle.
  void RunUntilIdle() {
    if (running) {
      Deliver();  // a wait's clock starts now, not at the program's next step
      RunProgram();
      return;
    }
    while (!script.empty()) {
      Deliver();
      if (!script.empty()) AdvanceFront();
    }
  }

  // ---- Virtual time and the script ----------------------------------------
  // Hands over every script item that is due: keys to the key queue, waits
  // whose time has come out of the way.
  void Deliver() {
    while (!script.empty()) {
      Item& item = script.front();
      if (item.kind == Item::kKey) {
        PushKey(item.key);
        script.pop_front();
        continue;
      }
      if (!item.active) {
        item.active = true;
        item.target = item.kind == Item::kWaitCycles ? now_cycles + item.amount : ElapsedTicks() + item.amount;
      }
      const bool done = item.kind == Item::kWaitCycles ? now_cycles >= item.target : ElapsedTicks() >= item.target;
      if (!done) return;
      script.pop_front();
    }
  }

  // Ticks whose time has come, run or not (a sleeping timer runs them later).
  uint64_t ElapsedTicks() const {
    const uint64_t run = FastTickCount();
    if (now_cycles < next_tick_at) return run;
    return run + (now_cycles - next_tick_at) / TimerReload() + 1;
  }
  // The time of the first tick still to come.
  uint64_t NextTickTime() const { return next_tick_at + (ElapsedTicks() - FastTickCount()) * TimerReload(); }

  // One tick at its time, now or late.
  void RunTick() {
    terminal::TickActivity activity;
    activity.foreground_event = detail::ForegroundEventCount() != seen_events;
    const uint64_t bios_before = detail::BiosTimerRuns();
    in_tick = true;
    tick_cycles = next_tick_at;
    if (options.sleeping_timer) {
      detail::RunningTicks running;
      detail::RunTimerInterrupt();
    } else {
      detail::RunTimerInterrupt();
    }
    in_tick = false;
    next_tick_at += TimerReload();
    const uint64_t keying = detail::KeyingChangeCount();
    activity.keyed = keying != seen_keying || detail::SpeakerSounding();
    activity.bios = detail::BiosTimerRuns() != bios_before;
    seen_keying = keying;
    seen_events = detail::ForegroundEventCount();
    scheduler.TickRan(FastTickCount(), activity);
  }

  // Every tick due by now, in order.
  void RunDue() {
    while (next_tick_at <= now_cycles) RunTick();
  }

  static void CatchUpHook(void* self) {
    Impl& m = *static_cast<Impl*>(self);
    if (!m.scheduler.Batching()) return;
    m.RunDue();
    m.scheduler.ForegroundEvent();
  }

  void AdvanceTo(uint64_t target) {
    if (options.sleeping_timer) {
      AdvanceSleeping(target);
      return;
    }
    while (next_tick_at <= target) {
      now_cycles = next_tick_at;
      RunTick();
      Deliver();
    }
    if (target > now_cycles) now_cycles = target;
    Deliver();
  }

  // As the timer thread: plan a wake, sleep to it, run what is due.
  void AdvanceSleeping(uint64_t target) {
    for (;;) {
      const uint64_t last = FastTickCount(), wanted = detail::TimerWakeRequest();
      scheduler.Request(wanted > last ? wanted : 0);
      scheduler.SetLongestSleep(
          terminal::TickTimeline::TicksIn(terminal::TickScheduler::kLongestSleepNs, TimerReload()));
      const uint64_t wake = scheduler.WakeTick(last);
      const uint64_t wake_at = next_tick_at + (wake - last - 1) * TimerReload();
      if (wake_at > target) break;
      if (wake_at > now_cycles) now_cycles = wake_at;
      ++timer_wakes;
      RunDue();
      Deliver();
    }
    if (target > now_cycles) now_cycles = target;
    Deliver();
  }

  // Runs virtual time up to the point where the front wait is over.
  void AdvanceFront() {
    const Item& item = script.front();
    if (item.kind == Item::kWaitCycles) {
      AdvanceTo(item.target);
    } else {
      AdvanceTo(NextTickTime());
    }
  }

  void Append(Item item) { script.push_back(item); }

  // ---- Backend --------------------------------------------------------------
  void WaitForKey() override {
    polled_empty = false;
    busy_polls = 0;
    for (;;) {
      Deliver();
      if (detail::KeyQueued() || detail::TerminationRequested()) return;
      if (!script.empty()) {
        AdvanceFront();
        continue;
      }
      if (!OnProgramThread()) throw std::logic_error("harness: ReadChar on the test thread with an empty script");
      Idle();
    }
  }

  void PollKeys() override {
    Deliver();
    if (detail::KeyQueued()) return;
    polled_empty = true;
    // A loop that polls with no wait between (waiting for the keyer, say)
    // would spin in frozen time; after a run of such polls time moves on to
    // the next tick. A program that merely checks twice costs no time.
    if (++busy_polls >= kBusyPolls) {
      busy_polls = 0;
      AdvanceTo(NextTickTime());
    }
  }

  void Delay(uint32_t ms) override {
    const bool polling = polled_empty;
    polled_empty = false;
    busy_polls = 0;
    Deliver();
    if (polling && script.empty() && OnProgramThread()) Idle();
    AdvanceTo(now_cycles + CyclesForMs(ms));
  }

  int64_t UtcMicros() override {
    const uint64_t at = in_tick ? tick_cycles : now_cycles;
    return start_micros + static_cast<int64_t>(at * 1000000 / kTimerInputHz);
  }

  void TimerReloadChanged(uint32_t) override {}  // the next tick after this one uses it

  void Speaker(uint16_t frequency_hz) override {
    detail::NoteSpeaker(frequency_hz);
    speaker_events.push_back({FastTickCount(), frequency_hz, now_cycles});
  }

  detail::PortDevice* Device(char kind, int n) override {
    auto& list = kind == 'C' ? serial : parallel;
    if (kind != 'C' && kind != 'L') return nullptr;
    if (n < 1 || n > static_cast<int>(list.size())) return nullptr;
    return list[n - 1].get();
  }

  [[noreturn]] void Exit(int code) override { throw ProgramUnwind{code}; }

  void ReportError(const std::string& report) override {
    run_error = true;
    error_report = report;
  }
};

Harness::Harness(HarnessOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  Impl& m = *impl_;
  m.start_micros = detail::MicrosFromDateTime(m.options.start);

  // Recorders for the ports present, compacted as the BIOS lists them.
  for (uint16_t base : m.options.serial_bases) {
    if (base == 0 || m.serial.size() == 4) continue;
    m.serial.push_back(std::make_unique<Impl::Recorder>(&m, static_cast<uint16_t>(base + 4), 'C',
                                                        "COM" + std::to_string(m.serial.size() + 1) + " recorder"));
  }
  for (uint16_t base : m.options.parallel_bases) {
    if (base == 0 || m.parallel.size() == 3) continue;
    m.parallel.push_back(std::make_unique<Impl::Recorder>(
        &m, static_cast<uint16_t>(base + 2), 'L', "LPT" + std::to_string(m.parallel.size() + 1) + " recorder"));
  }

  detail::ResetRuntime();
  detail::InstallBackend(&m);
  detail::ResetMachine(m.options.serial_bases, m.options.parallel_bases);
  m.next_tick_at = TimerReload();
  m.seen_events = detail::ForegroundEventCount();
  m.seen_keying = detail::KeyingChangeCount();
  if (m.options.sleeping_timer) detail::SetCatchUpHook(Impl::CatchUpHook, &m);

  m.dir = MakeTempDir();
  detail::ClearFileFaults();
  detail::ReleaseContestLock();
  detail::SetWorkingDirectory(m.dir);
}

Harness::~Harness() {
  Impl& m = *impl_;
  if (m.running) {
    {
      std::unique_lock<std::mutex> guard(m.lock);
      m.stop = true;
      m.program_turn = true;
      m.turn_changed.notify_all();
      m.turn_changed.wait(guard, [&m] { return !m.program_turn; });
    }
  }
  if (m.program.joinable()) m.program.join();
  if (m.options.sleeping_timer) detail::SetCatchUpHook(nullptr, nullptr);
  detail::InstallBackend(nullptr);
  detail::ClearFileFaults();
  detail::ReleaseContestLock();
  detail::SetWorkingDirectory("");
  std::error_code ignored;
  std::filesystem::remove_all(m.dir, ignored);
}

void Harness::Start(std::function<int(int, char**)> body, std::vector<std::string> args) {
  Impl& m = *impl_;
  if (m.running) throw std::logic_error("harness: a program is already running");
  if (m.program.joinable()) m.program.join();
  if (args.empty()) args.push_back("program");
  m.arg_storage = std::move(args);
  m.argv.clear();
  for (std::string& a : m.arg_storage) m.argv.push_back(a.data());
  m.argv.push_back(nullptr);
  m.exit_code = 0;
  m.run_error = false;
  m.error_report.clear();
  m.running = true;
  m.program_turn = false;
  m.program = std::thread([&m, body = std::move(body)]() mutable { m.ProgramMain(std::move(body)); });
  {
    std::lock_guard<std::mutex> guard(m.lock);
    m.program_id = m.program.get_id();
  }
  m.RunProgram();
}

void Harness::Key(KeyCode k) {
  impl_->Append({Impl::Item::kKey, k});
  impl_->RunUntilIdle();
}

void Harness::Keys(const std::vector<KeyCode>& keys) {
  for (KeyCode k : keys) impl_->Append({Impl::Item::kKey, k});
  impl_->RunUntilIdle();
}

void Harness::Type(const std::string& text) {
  for (char c : text) impl_->Append({Impl::Item::kKey, static_cast<KeyCode>(static_cast<uint8_t>(c))});
  impl_->RunUntilIdle();
}

void Harness::AdvanceTicks(uint64_t fast_ticks) {
  impl_->Append({Impl::Item::kWaitTicks, 0, fast_ticks});
  impl_->RunUntilIdle();
}

void Harness::AdvanceMs(uint64_t ms) {
  impl_->Append({Impl::Item::kWaitCycles, 0, CyclesForMs(ms)});
  impl_->RunUntilIdle();
}

void Harness::KeyAfterMs(uint64_t ms, KeyCode k) {
  impl_->Append({Impl::Item::kWaitCycles, 0, CyclesForMs(ms)});
  impl_->Append({Impl::Item::kKey, k});
  impl_->RunUntilIdle();
}

void Harness::Terminate() {
  detail::RequestTermination(SIGTERM);
  impl_->RunUntilIdle();
}

bool Harness::Running() const { return impl_->running; }
int Harness::ExitCode() const { return impl_->exit_code; }
bool Harness::EndedByRunError() const { return impl_->run_error; }
std::string Harness::RunErrorReport() const { return impl_->error_report; }

std::string Harness::Row(int row) const {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) text.push_back(static_cast<char>(CharAt(column, row)));
  return text;
}

std::string Harness::RowText(int row) const {
  std::string text = Row(row);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

std::string Harness::Text(int column, int row, int length) const {
  std::string text;
  for (int x = column; x < column + length && x <= kScreenColumns; ++x) {
    if (x >= 1) text.push_back(static_cast<char>(CharAt(x, row)));
  }
  return text;
}

std::string Harness::ScreenText() const {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row > 1) text.push_back('\n');
    text += RowText(row);
  }
  return text;
}

uint8_t Harness::Char(int column, int row) const { return CharAt(column, row); }
uint8_t Harness::Attr(int column, int row) const { return AttrAt(column, row); }

int Harness::CursorColumn() const {
  const ConsoleState s = GetConsoleState();
  return s.left + s.cursor_x - 1;
}

int Harness::CursorRow() const {
  const ConsoleState s = GetConsoleState();
  return s.top + s.cursor_y - 1;
}

bool Harness::CursorVisible() const { return (CursorStartLine() & 0x20) == 0; }

uint64_t Harness::FastTicks() const { return FastTickCount(); }
uint64_t Harness::VirtualMs() const { return (impl_->now_cycles * 1000 + kTimerInputHz / 2) / kTimerInputHz; }
uint64_t Harness::VirtualCycles() const { return impl_->now_cycles; }
uint64_t Harness::TimerWakes() const { return impl_->timer_wakes; }
const std::vector<PortWrite>& Harness::PortWrites() const { return impl_->port_writes; }
uint8_t Harness::PortValue(uint16_t port) const { return impl_->LastPortValue(port); }
const std::vector<SpeakerEvent>& Harness::SpeakerEvents() const { return impl_->speaker_events; }

std::string Harness::Dir() const { return impl_->dir; }
std::string Harness::Path(const std::string& name) const { return impl_->dir + "/" + name; }

void Harness::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("harness: cannot write " + Path(name));
}

std::string Harness::ReadFile(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  if (!in) return "";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Harness::FileExists(const std::string& name) const {
  std::error_code ignored;
  return std::filesystem::is_regular_file(Path(name), ignored);
}

void Harness::FailFileOp(const std::string& kind, int nth, int err) { detail::InjectFileFault(kind, nth, err); }

void Harness::SetPortLost(char kind, int n, bool lost) {
  if (auto* device = static_cast<Impl::Recorder*>(impl_->Device(kind, n))) device->lost.store(lost);
}

}  // namespace pc::harness
