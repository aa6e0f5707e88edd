// Ending the program: cleanup hooks, termination requests and the run-time
// error report.
//
// Every end goes the same way: the cleanup hooks run (newest first, once),
// every keying device is released, and only then does the backend end the
// program. A signal only raises a flag (an atomic store, safe in a handler);
// the foreground's next wait point runs the termination handler, so an
// orderly end never runs inside a signal handler. The hook table is a fixed
// array of atomics so that a fatal-signal handler may run it too.
#include <array>
#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"
#include "platform/terminal/cp437.h"

namespace pc {
namespace {

constexpr int kMaxCleanupHooks = 32;

struct RuntimeState {
  // Cleanup hooks in registration order; run from the newest.
  std::array<std::atomic<CleanupHook>, kMaxCleanupHooks> hooks{};
  std::atomic<int> hook_count{0};
  std::atomic<bool> hooks_ran{false};

  // Termination: the signal waiting for the foreground (0 = none).
  std::atomic<int> pending_signal{0};
  std::atomic<void (*)()> termination_handler{nullptr};
};

RuntimeState runtime;

}  // namespace

void AddCleanupHook(CleanupHook hook) {
  if (hook == nullptr) return;
  const int n = runtime.hook_count.load(std::memory_order_relaxed);
  if (n >= kMaxCleanupHooks) return;
  runtime.hooks[n].store(hook, std::memory_order_relaxed);
  runtime.hook_count.store(n + 1, std::memory_order_relaxed);
}

void SetTerminationHandler(void (*handler)()) {
  runtime.termination_handler.store(handler, std::memory_order_relaxed);
}

void ExitProgram(int code) {
  detail::RunCleanupHooks();
  detail::ReleaseAllDevices();
  detail::CurrentBackend().Exit(code);
  std::abort();  // a backend's Exit never returns
}

const char* RunErrorText(int code) {
  switch (code) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "file access denied";
    case 100: return "disk read error";
    case 101: return "disk write error";
    case 102: return "file not assigned";
    case 103: return "file not open";
    case 104: return "file not open for input";
    case 105: return "file not open for output";
    case 106: return "invalid numeric format";
    default: return "unknown error";
  }
}

void ExitWithMessage(int code, const std::string& message) {
  detail::RunCleanupHooks();
  detail::ReleaseAllDevices();
  detail::CurrentBackend().ReportError(message);
  detail::CurrentBackend().Exit(code);
  std::abort();  // a backend's Exit never returns
}

std::string CommandLineText(const std::string& argument) {
  std::string text;
  size_t i = 0;
  while (i < argument.size()) {
    const auto lead = static_cast<unsigned char>(argument[i]);
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    char32_t code_point = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    bool valid = extra >= 0 && i + static_cast<size_t>(extra) < argument.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(argument[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) valid = false;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    if (!valid) {
      text += '?';
      ++i;
      continue;
    }
    i += static_cast<size_t>(extra) + 1;
    if (code_point < 0x80) {
      text += static_cast<char>(code_point);  // control characters too: the name check refuses them
      continue;
    }
    const uint8_t ch = terminal::UnicodeToCp437(code_point);
    text += ch != 0 ? static_cast<char>(ch) : '?';
  }
  return text;
}

void RunIoError(int fallback_code, const std::string& place, const std::string& file) {
  const int code = LastIoError();
  RunError(code != 0 ? code : fallback_code, place, file);
}

void RunError(int code, const std::string& place, const std::string& file) {
  // The machine is made safe before anything is printed.
  detail::RunCleanupHooks();
  detail::ReleaseAllDevices();
  std::string report = "Runtime error " + std::to_string(code) + " at " + place + ": " + RunErrorText(code);
  if (!file.empty()) report += " (file " + file + ")";
  detail::CurrentBackend().ReportError(report);
  detail::CurrentBackend().Exit(code);
  std::abort();  // a backend's Exit never returns
}

namespace detail {

bool HasTerminationHandler() { return runtime.termination_handler.load(std::memory_order_relaxed) != nullptr; }

bool TerminationRequested() { return runtime.pending_signal.load(std::memory_order_relaxed) != 0; }

void RequestTermination(int signal_number) {
  runtime.pending_signal.store(signal_number, std::memory_order_relaxed);
}

void RunTerminationIfRequested() {
  const int signal_number = runtime.pending_signal.exchange(0, std::memory_order_relaxed);
  if (signal_number == 0) return;
  if (auto handler = runtime.termination_handler.load(std::memory_order_relaxed)) {
    handler();
    return;
  }
  ExitProgram(128 + signal_number);
}

void RunCleanupHooks() {
  if (runtime.hooks_ran.exchange(true, std::memory_order_relaxed)) return;
  for (int i = runtime.hook_count.load(std::memory_order_relaxed) - 1; i >= 0; --i) {
    if (CleanupHook hook = runtime.hooks[i].load(std::memory_order_relaxed)) hook();
  }
}

void ReleaseAllDevices() {
  Backend& backend = CurrentBackend();
  for (int n = 1; n <= 4; ++n) {
    if (PortDevice* device = backend.Device('C', n)) device->Release();
  }
  for (int n = 1; n <= 3; ++n) {
    if (PortDevice* device = backend.Device('L', n)) device->Release();
  }
}

void ResetRuntime() {
  for (auto& hook : runtime.hooks) hook.store(nullptr, std::memory_order_relaxed);
  runtime.hook_count.store(0, std::memory_order_relaxed);
  runtime.hooks_ran.store(false, std::memory_order_relaxed);
  runtime.pending_signal.store(0, std::memory_order_relaxed);
  runtime.termination_handler.store(nullptr, std::memory_order_relaxed);
}

}  // namespace detail
}  // namespace pc
