// The real logger in a pseudo-terminal of 80x25, in a temporary directory
// with a contest that exists, no devices and no sound: its idle CPU and
// wake-ups at the entry line (every thread, from /proc), the bytes it writes
// per second there, and the bytes it writes for each typed character of a
// call. A plain program: it prints the figures, it does not judge them.
//
// Options: --logger=PATH (another build of the logger), --idle-seconds=N.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Logger {
  pid_t pid = -1;
  int master = -1;
  std::string dir;
};

Logger Start(const std::string& path) {
  Logger l;
  char templ[] = "/tmp/qk-bench-XXXXXX";
  if (mkdtemp(templ) == nullptr) return l;
  l.dir = templ;
  std::ofstream(l.dir + "/TEST.PAR", std::ios::binary)
      << "OK1QK\r\nJO59JJ\r\nOPERATOR\r\nHOME\r\nPORTABLE\r\nSINGLE-OP\r\n1020\r\n0\r\nAU\r\n2\r\n";
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  l.pid = forkpty(&l.master, nullptr, nullptr, &ws);
  if (l.pid == 0) {
    if (chdir(l.dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("QUOKALOG_AUDIO", "none", 1);
    for (const char* v : {"QUOKALOG_COM1", "QUOKALOG_COM2", "QUOKALOG_COM3", "QUOKALOG_COM4", "QUOKALOG_LPT1",
                          "QUOKALOG_LPT2", "QUOKALOG_LPT3"}) {
      setenv(v, "", 1);
    }
    execl(path.c_str(), "quokalog", "TEST", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (l.pid > 0) fcntl(l.master, F_SETFL, fcntl(l.master, F_GETFL) | O_NONBLOCK);
  return l;
}

// Reads what the logger writes until quiet_ms pass without a byte, or
// max_ms in all; returns the bytes. quiet_ms 0: read until max_ms.
size_t Drain(const Logger& l, int quiet_ms, int max_ms, bool* ended = nullptr, std::string* kept = nullptr) {
  size_t total = 0;
  const int64_t end = NowNs() + int64_t{max_ms} * 1000000;
  int64_t last = NowNs();
  for (;;) {
    const int64_t now = NowNs();
    if (now >= end) break;
    if (quiet_ms > 0 && now - last >= int64_t{quiet_ms} * 1000000) break;
    int64_t wait = end - now;
    if (quiet_ms > 0) wait = std::min(wait, last + int64_t{quiet_ms} * 1000000 - now);
    pollfd fd{l.master, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(wait / 1000000 + 1));
    if (ready <= 0) continue;
    char buf[8192];
    const ssize_t n = read(l.master, buf, sizeof buf);
    if (n > 0) {
      total += static_cast<size_t>(n);
      if (kept != nullptr) kept->append(buf, static_cast<size_t>(n));
      last = NowNs();
    } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
      if (ended != nullptr) *ended = true;
      break;
    }
  }
  return total;
}

// Waits for the next burst of output (the clock), at most max_ms; returns its bytes.
size_t NextBurst(const Logger& l, int max_ms) {
  pollfd fd{l.master, POLLIN, 0};
  if (poll(&fd, 1, max_ms) <= 0) return 0;
  return Drain(l, 30, 500);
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

struct Task {
  uint64_t cpu_ns = 0;
  uint64_t wakeups = 0;      // voluntary context switches: each sleep ends in a wake-up
  uint64_t preemptions = 0;  // involuntary ones: other work on the machine took the core
};

void AddTasks(pid_t pid, std::map<int, Task>& tasks);

// The logger and the processes it started (its watchdog), each with its threads.
std::vector<pid_t> Family(pid_t pid) {
  std::vector<pid_t> family{pid};
  for (size_t i = 0; i < family.size(); ++i) {
    std::ifstream children("/proc/" + std::to_string(family[i]) + "/task/" + std::to_string(family[i]) + "/children");
    pid_t child = 0;
    while (children >> child) family.push_back(child);
  }
  return family;
}

// Keyed by thread id; threads of the logger's own process are its foreground
// (the thread id that is the process id) and its timer.
std::map<int, Task> Tasks(pid_t pid) {
  std::map<int, Task> tasks;
  for (pid_t member : Family(pid)) AddTasks(member, tasks);
  return tasks;
}

void AddTasks(pid_t pid, std::map<int, Task>& tasks) {
  const std::string base = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
    const int tid = std::atoi(entry.path().filename().c_str());
    Task t;
    std::ifstream(entry.path() / "schedstat") >> t.cpu_ns;
    std::ifstream status(entry.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) t.wakeups = std::stoull(line.substr(line.find(':') + 1));
      if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        t.preemptions = std::stoull(line.substr(line.find(':') + 1));
      }
    }
    tasks[tid] = t;
  }
}

void Stop(Logger& l) {
  if (l.pid <= 0) return;
  kill(l.pid, SIGTERM);
  bool ended = false;
  Drain(l, 0, 3000, &ended);
  int status = 0;
  if (waitpid(l.pid, &status, WNOHANG) == 0) {
    kill(l.pid, SIGKILL);
    waitpid(l.pid, &status, 0);
  }
  close(l.master);
  std::error_code ec;
  std::filesystem::remove_all(l.dir, ec);
}

void Idle(const std::string& path, double seconds) {
  Logger l = Start(path);
  if (l.pid <= 0) {
    std::printf("real logger: cannot start %s\n", path.c_str());
    return;
  }
  // The first frame, then the screen settles at the entry line.
  const size_t first = Drain(l, 700, 5000);
  const std::map<int, Task> before = Tasks(l.pid);
  const int64_t start = NowNs();
  const size_t bytes = Drain(l, 0, static_cast<int>(seconds * 1000));
  const double elapsed = static_cast<double>(NowNs() - start) / 1e9;
  const std::map<int, Task> after = Tasks(l.pid);

  // The logger's own threads by name: the foreground has the process id.
  std::vector<int> own;
  {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(l.pid) + "/task", ec)) {
      own.push_back(std::atoi(entry.path().filename().c_str()));
    }
  }
  uint64_t cpu = 0, fg_cpu = 0, wakeups = 0, fg_wakeups = 0, timer_wakeups = 0, other_wakeups = 0, preemptions = 0;
  for (const auto& [tid, t] : after) {
    const auto was = before.find(tid);
    const Task b = was == before.end() ? Task{} : was->second;
    cpu += t.cpu_ns - b.cpu_ns;
    const uint64_t w = t.wakeups - b.wakeups;
    wakeups += w;
    if (tid == l.pid) {
      fg_wakeups += w;
      fg_cpu += t.cpu_ns - b.cpu_ns;
    } else if (std::find(own.begin(), own.end(), tid) != own.end()) {
      timer_wakeups += w;
    } else {
      other_wakeups += w;
    }
    preemptions += t.preemptions - b.preemptions;
  }
  std::printf("idle at the entry line, real logger in an 80x25 pty, %.0f s (first frame %zu bytes):\n", elapsed, first);
  const size_t processes = Family(l.pid).size();
  std::printf("  CPU, all %zu threads of %zu process%s (schedstat)  %.4f %% of a core (foreground %.4f %%)\n",
              after.size(), processes, processes == 1 ? "" : "es", 100.0 * static_cast<double>(cpu) / 1e9 / elapsed,
              100.0 * static_cast<double>(fg_cpu) / 1e9 / elapsed);
  std::printf("  wake-ups per second, all threads          %.2f (foreground %.2f, timer thread %.2f, other processes "
              "%.2f; voluntary switches)\n",
              static_cast<double>(wakeups) / elapsed, static_cast<double>(fg_wakeups) / elapsed,
              static_cast<double>(timer_wakeups) / elapsed, static_cast<double>(other_wakeups) / elapsed);
  std::printf("  preempted per second by other work        %.2f (involuntary switches)\n",
              static_cast<double>(preemptions) / elapsed);
  std::printf("  bytes written to the terminal per second  %.1f (the clock)\n", static_cast<double>(bytes) / elapsed);

  // Typing a call: each key right after a clock update, so that none falls
  // into the count.
  const std::string call = "OK1ABC";
  std::vector<size_t> per_key;
  std::string first_key;
  for (char c : call) {
    NextBurst(l, 1500);
    struct timespec pause {0, 50 * 1000000};
    nanosleep(&pause, nullptr);
    Drain(l, 0, 1);
    if (write(l.master, &c, 1) != 1) break;
    per_key.push_back(Drain(l, 150, 600, nullptr, first_key.empty() ? &first_key : nullptr));
  }
  std::string list;
  for (size_t n : per_key) list += " " + std::to_string(n);
  std::vector<size_t> sorted = per_key;
  std::sort(sorted.begin(), sorted.end());
  std::printf("  typing the call %s into the entry line    bytes per character:%s (median %zu; the first: %s)\n",
              call.c_str(), list.c_str(), sorted.empty() ? 0 : sorted[sorted.size() / 2], Escaped(first_key).c_str());
  Stop(l);
}

}  // namespace

int main(int argc, char** argv) {
  std::string logger = QK_LOGGER_PATH;
  double seconds = 20;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--logger=", 0) == 0) logger = arg.substr(9);
    if (arg.rfind("--idle-seconds=", 0) == 0) seconds = std::atof(arg.c_str() + 15);
    if (arg == "--quick") seconds = 5;
  }
  signal(SIGPIPE, SIG_IGN);
  std::printf("real logger: %s\n", logger.c_str());
  Idle(logger, seconds);
  return 0;
}
