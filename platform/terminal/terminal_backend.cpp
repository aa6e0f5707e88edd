// The terminal front end.
//
// The foreground blocks in poll() on the terminal and a self-pipe. The timer
// thread writes to the pipe once video memory has changed (the clock, TX/RX),
// so what it writes reaches the terminal without help from the program; while
// the timer is batched, the waiting foreground runs the timer's wakes itself
// and renders at once, so an idle logger wakes once a second in all. A
// ten-second timeout is the safety net. A frame is rendered only when video memory or the cursor changed, at
// most ~30 times a second, and always when the program waits for a key.
// Signal handlers only set flags and write to the pipe, except the fatal ones,
// which release the keying lines and restore the terminal with precomputed
// bytes before the signal's default action ends the process.
#include "platform/terminal/terminal_backend.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/backend.h"
#include "platform/devices/devices.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"
#include "platform/terminal/caps_lock_gate.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_kind.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/timer_thread.h"

namespace pc::terminal {

constexpr int kFrameMs = 33;
// Only a safety net: the timer's changed video, signals and input all wake
// the wait, so an idle logger wakes once a second, for the clock.
constexpr int kIdleWaitMs = 10000;
constexpr int64_t kNsPerMs = 1000000;

struct TerminalState {
  // The terminal.
  int in_fd = STDIN_FILENO;
  int out_fd = STDOUT_FILENO;
  termios saved{};               // as the shell left it; restored on every exit
  bool modes_active = false;
  bool linux_console = false;    // CapsLock from the keyboard's LED flags
  TerminalKind kind;
  ModeNegotiation modes{TerminalKind{}};
  bool input_gone = false;       // read gave EOF or EIO: the terminal closed
  bool output_gone = false;

  // Input.
  KeyDecoder decoder;
  int64_t last_byte_ns = 0;      // for the lone-Esc timeout
  bool caps_lock = false;
  CapsLockGate caps_gate;        // a lock on at start keys nothing until worked

  // Output.
  Renderer renderer;
  int64_t last_frame_ns = 0;
  CursorView last_cursor;
  bool rendered_once = false;
  std::string frame;

  // Time.
  TimerThread timer;

  // Ending.
  std::string pending_report;    // printed once the terminal is restored
  bool shut_down = false;
};

TerminalState terminal_state;

namespace {

TerminalState& term = terminal_state;

// Shared with the signal handlers: set before the handlers are installed or
// plain flags they raise.
std::atomic<int> wake_write_fd{-1};
int wake_read_fd = -1;
std::atomic<bool> resized{false};
// The timer thread has written to the pipe for changed video memory and the
// foreground has not rendered since: one wake a frame at most.
std::atomic<bool> frame_wake_sent{false};
std::atomic<bool> restore_needed{false};
termios saved_for_signal{};
alignas(16) char alt_stack[64 * 1024];

// Ends that cannot be orderly: release the lines, restore the terminal, then
// the default action. That is every signal whose default ends the process,
// apart from the three run as a quit and the two ignored below.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS,    SIGFPE,  SIGILL,  SIGABRT,   SIGQUIT, SIGTRAP,
                                 SIGSYS,  SIGXCPU,   SIGUSR1, SIGUSR2, SIGALRM,   SIGVTALRM, SIGPROF,
                                 SIGIO,   SIGPWR,    SIGSTKFLT};
// Ends asked for from outside, run as an orderly quit. Ctrl-C is a key in raw
// mode, so SIGINT only comes from kill; it is treated like SIGTERM.
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};
// A write to a closed terminal and a write beyond the file size limit then
// fail with an error, which takes the ordinary error path.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
// Dispositions as the program found them, put back at the end.
struct sigaction saved_fatal[std::size(kFatalSignals)];
struct sigaction saved_realtime[64];
struct sigaction saved_ignored[std::size(kIgnoredSignals)];

int64_t NowNs() { return TimerThread::MonotonicNs(); }

void Wake() {
  const int fd = wake_write_fd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(fd, &byte, 1);
  }
}

// Async-signal-safe: write(2) and tcsetattr only.
void RestoreTerminalNow() {
  if (!restore_needed.exchange(false)) return;
  const char* leave = Renderer::LeaveSequence();
  size_t left = std::strlen(leave);
  while (left > 0) {
    const ssize_t n = write(STDOUT_FILENO, leave, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    leave += n;
    left -= static_cast<size_t>(n);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_for_signal);
}

void OnTermination(int signal_number) {
  const int saved_errno = errno;
  // Before the program can end in order (start-up: the files are being
  // read, nothing is held only in memory) a termination ends it at once,
  // whatever it is waiting in.
  if (!detail::HasTerminationHandler()) {
    detail::ReleaseDevicesNow();
    detail::RunCleanupHooks();
    RestoreTerminalNow();
    _exit(128 + signal_number);
  }
  detail::RequestTermination(signal_number);
  Wake();
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  resized.store(true, std::memory_order_relaxed);
  Wake();
  errno = saved_errno;
}

void OnFatal(int signal_number) {
  // The transmitter first, then the rest of the machine, then the terminal.
  detail::ReleaseDevicesNow();
  detail::RunCleanupHooks();
  RestoreTerminalNow();
  // The handler was reset to the default on entry (SA_RESETHAND); the raised
  // signal is delivered when this returns.
  raise(signal_number);
}

void InstallSignals() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wake_read_fd = fds[0];
    wake_write_fd.store(fds[1], std::memory_order_relaxed);
  }
  stack_t stack{};
  stack.ss_sp = alt_stack;
  stack.ss_size = sizeof alt_stack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnTermination;
  action.sa_flags = SA_RESTART;
  for (int sig : kTerminationSignals) sigaction(sig, &action, nullptr);
  action.sa_handler = OnResize;
  sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = OnFatal;
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &action, &saved_fatal[i]);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig - SIGRTMIN < 64; ++sig) {
    sigaction(sig, &action, &saved_realtime[sig - SIGRTMIN]);
  }
  action.sa_handler = SIG_IGN;
  action.sa_flags = 0;
  for (size_t i = 0; i < std::size(kIgnoredSignals); ++i) sigaction(kIgnoredSignals[i], &action, &saved_ignored[i]);
}

void RemoveSignals() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  for (int sig : kTerminationSignals) sigaction(sig, &action, nullptr);
  sigaction(SIGWINCH, &action, nullptr);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &saved_fatal[i], nullptr);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig - SIGRTMIN < 64; ++sig) {
    sigaction(sig, &saved_realtime[sig - SIGRTMIN], nullptr);
  }
  for (size_t i = 0; i < std::size(kIgnoredSignals); ++i) sigaction(kIgnoredSignals[i], &saved_ignored[i], nullptr);
  const int fd = wake_write_fd.exchange(-1);
  if (fd >= 0) close(fd);
  if (wake_read_fd >= 0) close(wake_read_fd);
  wake_read_fd = -1;
}

void WriteAll(const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0 && !term.output_gone) {
    const ssize_t n = write(term.out_fd, p, left);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      if (errno == EAGAIN) {
        pollfd out{term.out_fd, POLLOUT, 0};
        poll(&out, 1, 100);
      }
      continue;
    }
    if (n <= 0) {
      term.output_gone = true;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void ReadTerminalSize() {
  winsize ws{};
  if (ioctl(term.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    term.renderer.SetTerminalSize(ws.ws_col, ws.ws_row);
  }
}

size_t Pump(int timeout_ms);

// The modes, then the start-up conversation (bounded; keys typed meanwhile
// are queued as at any other time). The leave sequence is published before
// anything it undoes is sent.
void EnterModes() {
  termios raw = term.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(term.in_fd, TCSAFLUSH, &raw);
  term.modes_active = true;
  term.modes = ModeNegotiation(term.kind);
  Renderer::PublishLeaveSequence(term.modes.Leave());
  restore_needed.store(true);
  WriteAll(term.modes.Enter(term.decoder));
  term.renderer.Invalidate();
  ReadTerminalSize();
  int64_t deadline = NowNs() + ModeNegotiation::kAnswerWaitMs * kNsPerMs;
  while (!term.modes.Done()) {
    const int64_t left = deadline - NowNs();
    if (term.modes.Answered(term.decoder) || left <= 0 || term.input_gone || detail::TerminationRequested()) {
      const std::string next = term.modes.Next(term.decoder);
      Renderer::PublishLeaveSequence(term.modes.Leave());
      WriteAll(next);
      deadline = NowNs() + ModeNegotiation::kAnswerWaitMs * kNsPerMs;
      continue;
    }
    Pump(static_cast<int>((left + kNsPerMs - 1) / kNsPerMs));
  }
  term.decoder.SetEightBitMeta(term.modes.EightBitMeta());
}

void LeaveModes() {
  if (!term.modes_active) return;
  term.modes_active = false;
  restore_needed.store(false);
  WriteAll(Renderer::LeaveSequence());
  tcsetattr(term.in_fd, TCSAFLUSH, &term.saved);
}

void SetCapsLock(bool on) {
  term.caps_lock = on;
  const uint8_t flags = BdaPeek(kBdaKeyboardFlags);
  const uint8_t wanted = on ? flags | kCapsLockBit : flags & ~kCapsLockBit;
  if (wanted == flags) return;
  // The slow tick reads the flag for push-to-talk: due ticks first.
  detail::NoteForegroundEvent();
  BdaPoke(kBdaKeyboardFlags, wanted);
}

// On the timer thread before a run of ticks, on the Linux console, where the
// LEDs are the only CapsLock source: while push-to-talk reads it the timer
// wakes for every slow tick, which then sees a change within its own period;
// otherwise (the TX/RX letter in CW) within the timer's idle wake.
void BeforeTicks(void*) {
  char leds = 0;
  if (ioctl(term.in_fd, KDGKBLED, &leds) != 0) return;
  InterruptsOff off;  // a tick's own lock here: no foreground event
  const uint8_t flags = BdaPeek(kBdaKeyboardFlags);
  BdaPoke(kBdaKeyboardFlags, (leds & K_CAPSLOCK) ? flags | kCapsLockBit : flags & ~kCapsLockBit);
}

// On the timer thread after its ticks.
void AfterTicks(void*) {
  if (detail::VideoDirty() && !frame_wake_sent.exchange(true, std::memory_order_relaxed)) Wake();
}

// Queues the decoded keys; returns how many. While the too-small notice
// hides the screen a key would act unseen, so keys are dropped there, except
// Esc, which stops the transmitter; and CapsLock may drop PTT there but not
// key it.
size_t Deliver(const KeyDecoder::Output& out) {
  if (resized.load(std::memory_order_relaxed)) ReadTerminalSize();
  const bool hidden = term.renderer.TooSmall();
  size_t queued = 0;
  for (KeyCode pc_key : out.keys) {
    if (hidden && pc_key != key::kEsc) continue;
    PushKey(pc_key);
    ++queued;
  }
  if (out.caps_lock >= 0) {
    const bool on = term.caps_gate.Report(out.caps_lock == 1, out.caps_key);
    if (on != term.caps_lock && !(hidden && on)) SetCapsLock(on);
  }
  return queued;
}

// Waits at most timeout_ms for input (or a signal), reads what is there and
// queues the keys; returns how many. A held Esc is resolved once no byte
// followed it in time.
size_t Pump(int timeout_ms) {
  KeyDecoder::Output out;
  if (term.decoder.Pending()) {
    const int64_t left_ns = term.last_byte_ns + KeyDecoder::kEscTimeoutMs * kNsPerMs - NowNs();
    timeout_ms = std::clamp(static_cast<int>((left_ns + kNsPerMs - 1) / kNsPerMs), 0, timeout_ms);
  }
  pollfd fds[2] = {{term.input_gone ? -1 : term.in_fd, POLLIN, 0}, {wake_read_fd, POLLIN, 0}};
  const int ready = poll(fds, 2, timeout_ms);
  if (ready > 0 && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (read(wake_read_fd, drain, sizeof drain) > 0) {
    }
  }
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buf[4096];
    const ssize_t n = read(term.in_fd, buf, sizeof buf);
    if (n > 0) {
      term.decoder.Feed(std::string_view(buf, static_cast<size_t>(n)), out);
      term.last_byte_ns = NowNs();
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal went away: end as a hang-up does.
      term.input_gone = true;
      detail::RequestTermination(SIGHUP);
    }
  }
  if (term.decoder.Pending() && NowNs() - term.last_byte_ns >= KeyDecoder::kEscTimeoutMs * kNsPerMs) {
    term.decoder.Flush(out);
  }
  detail::ServiceDevices(NowNs());
  if (term.linux_console) {
    char leds = 0;
    if (ioctl(term.in_fd, KDGKBLED, &leds) == 0) out.caps_lock = (leds & K_CAPSLOCK) ? 1 : 0;
  }
  return Deliver(out);
}

bool SameCursor(const CursorView& a, const CursorView& b) {
  return a.column == b.column && a.row == b.row && a.shape == b.shape;
}

// Renders when something changed; unless forced, at most once a frame.
// Returns true when a change is left for a later frame.
bool Render(bool force) {
  if (!term.modes_active) return false;
  const bool resize = resized.exchange(false, std::memory_order_relaxed);
  if (resize) {
    ReadTerminalSize();
    term.renderer.Invalidate();
  }
  const CursorView cursor = CursorFromConsole(GetConsoleState(), CursorStartLine());
  if (!resize && !detail::VideoDirty() && term.rendered_once && SameCursor(cursor, term.last_cursor)) return false;
  const int64_t now = NowNs();
  if (!force && !resize && now - term.last_frame_ns < kFrameMs * kNsPerMs) return true;
  // Cleared before reading, so a write that lands meanwhile makes another
  // frame; the wake flag after the dirty flag, so such a write is never left
  // without a wake.
  detail::ClearVideoDirty();
  frame_wake_sent.store(false, std::memory_order_relaxed);
  uint8_t cells[kVideoBytes];
  for (int i = 0; i < kVideoBytes; ++i) cells[i] = VideoPeek(i);
  term.frame.clear();
  term.renderer.Render(cells, cursor, term.frame);
  WriteAll(term.frame);
  term.last_frame_ns = now;
  term.last_cursor = cursor;
  term.rendered_once = true;
  return false;
}

// Milliseconds until the next frame may be drawn, capped at one frame.
int FrameWaitMs() {
  const int64_t left = term.last_frame_ns + kFrameMs * kNsPerMs - NowNs();
  return std::clamp(static_cast<int>((left + kNsPerMs - 1) / kNsPerMs), 1, kFrameMs);
}

void ShutDown() {
  if (term.shut_down) return;
  term.shut_down = true;
  term.timer.Stop();
  detail::RunCleanupHooks();
  detail::CloseDevices();
  detail::StopWatchdog();
  detail::CloseAudio();
  LeaveModes();
  RemoveSignals();
  detail::InstallBackend(nullptr);
  if (!term.pending_report.empty()) {
    std::fputs(term.pending_report.c_str(), stderr);
    if (term.pending_report.back() != '\n') std::fputc('\n', stderr);
    term.pending_report.clear();
  }
  std::fflush(stdout);
  std::fflush(stderr);
}

class TerminalBackend final : public detail::Backend {
 public:
  void WaitForKey() override {
    // KeyPressed reads what is waiting; after that only Pump brings keys. An
    // idle wait sleeps until a key, a signal or the timer's changed video;
    // while the timer is batched, this thread runs its wakes (the clock's
    // second) and renders at once, and the timer thread sleeps.
    if (KeyPressed()) return;
    bool force = true;
    int64_t due = term.timer.ParkForeground();
    for (;;) {
      if (detail::TerminationRequested()) break;
      const bool owed = Render(force);
      force = false;
      int timeout_ms = owed ? FrameWaitMs() : kIdleWaitMs;
      if (due > 0) {
        const int64_t left = due - NowNs();
        timeout_ms = std::clamp(static_cast<int>((left + kNsPerMs - 1) / kNsPerMs), 0, timeout_ms);
      }
      if (Pump(timeout_ms) > 0) break;
      if (due == 0) {
        due = term.timer.ParkForeground();
      } else if (NowNs() >= due) {
        due = term.timer.ServeIdleWake();
      }
    }
    term.timer.UnparkForeground();
  }

  void PollKeys() override {
    Pump(0);
    Render(false);
  }

  void Delay(uint32_t ms) override {
    const int64_t end = NowNs() + static_cast<int64_t>(ms) * kNsPerMs;
    for (;;) {
      const bool owed = Render(false);
      const int64_t left = end - NowNs();
      if (left <= 0 || detail::TerminationRequested()) return;
      const int left_ms = static_cast<int>((left + kNsPerMs - 1) / kNsPerMs);
      Pump(owed ? std::min(FrameWaitMs(), left_ms) : left_ms);
    }
  }

  int64_t UtcMicros() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // A tick run late (batched, or woken late) reads the time it was due.
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000 - TimerThread::TickLateNs() / 1000;
  }

  void TimerReloadChanged(uint32_t reload) override { term.timer.SetReload(reload); }
  void Speaker(uint16_t frequency_hz) override {
    detail::NoteSpeaker(frequency_hz);
    detail::AudioTone(frequency_hz);
  }
  detail::PortDevice* Device(char kind, int n) override { return detail::FoundDevice(kind, n); }

  [[noreturn]] void Exit(int code) override {
    // A tick that ends the program does it on the timer thread, which cannot
    // join itself nor run the static destructors (the timer's among them)
    // while the foreground still runs: the machine is restored and stdio
    // flushed by ShutDown, then the process ends at once.
    const bool from_tick = term.timer.OnTimerThread();
    ShutDown();
    if (from_tick) _exit(code);
    std::exit(code);
  }

  void ReportError(const std::string& report) override {
    if (term.modes_active) {
      term.pending_report += report;
    } else {
      std::fputs(report.c_str(), stderr);
      std::fflush(stderr);
    }
  }
};

TerminalBackend backend;

}  // namespace
}  // namespace pc::terminal

namespace pc {

int RunOnTerminal(int (*body)(int argc, char** argv), int argc, char** argv) {
  using namespace pc::terminal;
  const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : "program";
  if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
  termios saved{};
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal\n", name);
    return 1;
  }
  if (const std::string refusal = TerminalRefusal(std::getenv("TERM"), TerminfoDirectories()); !refusal.empty()) {
    std::fprintf(stderr, "%s: %s.\n", name, refusal.c_str());
    return 1;
  }

  detail::OpenDevices();
  // Forked before the audio and the timer start threads.
  detail::StartWatchdog();
  RemoveStaleTemporaryFiles();
  std::string audio_error;
  if (!detail::OpenAudio(audio_error)) {
    std::fprintf(stderr, "%s: %s\n", name, audio_error.c_str());
    detail::CloseDevices();
    detail::StopWatchdog();
    return 1;
  }
  // Opened, but not as asked (an unknown QUOKALOG_AUDIO): say why it is silent.
  if (!audio_error.empty()) std::fprintf(stderr, "%s: %s\n", name, audio_error.c_str());
  detail::ResetMachine(detail::PresentSerialBases(), detail::PresentParallelBases());

  term.~TerminalState();
  new (&term) TerminalState();
  term.saved = saved;
  saved_for_signal = saved;
  int kb_type = 0;
  term.linux_console = ioctl(term.in_fd, KDGKBTYPE, &kb_type) == 0;
  term.kind = KindFromEnvironment(std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("NO_COLOR"),
                                  term.linux_console);
  term.renderer = Renderer(term.kind.palette);

  detail::InstallBackend(&backend);
  InstallSignals();
  EnterModes();
  SetCapsLock(false);
  frame_wake_sent.store(false, std::memory_order_relaxed);
  TimerThread::Client client;
  client.after_ticks = AfterTicks;
  if (term.linux_console) {
    client.before_ticks = BeforeTicks;
    client.polls_caps_lock = true;
  }
  client.lock_memory = true;
  term.timer.Start(65536, client);

  int code = 0;
  try {
    code = body(argc, argv);
  } catch (...) {
    // Nothing may stay keyed nor the terminal raw; the exception then goes
    // on to end the program as it would have.
    ShutDown();
    throw;
  }
  ShutDown();
  return code;
}

}  // namespace pc
