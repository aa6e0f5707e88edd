// The watchdog: the transmitter's last guard when the program is killed.
//
// A serial port's lines fall when its last descriptor closes (HUPCL), but a
// parallel port keeps its control register, so kill -9 or the OOM killer
// would leave a parallel-keyed transmitter on the air. The watchdog is a
// small child process forked at start: it holds copies of the keying
// devices' descriptors and the read end of a pipe whose write end only the
// program has. When the pipe reaches end-of-file, the program is gone,
// however it ended: the watchdog releases every line through its copies and
// exits. An orderly end writes 'q' first, and the watchdog leaves at once.
//
// The child of a process that may have other threads runs only
// async-signal-safe calls. It leaves the terminal's session, so a hang-up or
// a signal to the program's process group does not end it before its work.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/devices/devices.h"

namespace pc::detail {
namespace {

constexpr char kStopByte = 'q';

struct WatchdogState {
  pid_t pid = -1;
  int pipe_fd = -1;  // the write end, held by the program alone
};

WatchdogState watchdog;

// Closes every descriptor but those kept (sorted).
void CloseAllBut(const std::vector<int>& keep) {
  unsigned next = 0;
  for (int fd : keep) {
    if (fd < 0 || static_cast<unsigned>(fd) < next) continue;
    if (static_cast<unsigned>(fd) > next) ::close_range(next, static_cast<unsigned>(fd) - 1, 0);
    next = static_cast<unsigned>(fd) + 1;
  }
  ::close_range(next, ~0U, 0);
}

[[noreturn]] void Watch(int pipe_fd, const std::vector<KeyingDescriptor>& ports) {
  ::setsid();
  ::prctl(PR_SET_NAME, "qk-watchdog", 0, 0, 0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP && sig != SIGSEGV && sig != SIGBUS && sig != SIGFPE && sig != SIGILL) {
      sigaction(sig, &ignore, nullptr);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (;;) {
    char byte = 0;
    const ssize_t n = ::read(pipe_fd, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n == 1 && byte == kStopByte) _exit(0);
    if (n == 1) continue;
    break;  // end of file or an error: the program is gone
  }
  for (const KeyingDescriptor& port : ports) ReleaseThroughDescriptor(port);
  _exit(0);
}

}  // namespace

void StartWatchdog() {
  StopWatchdog();
  const std::vector<KeyingDescriptor> ports = KeyingDescriptors();
  if (ports.empty()) return;  // nothing to guard
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  std::vector<int> keep{fds[0]};
  for (const KeyingDescriptor& port : ports) keep.push_back(port.fd);
  std::sort(keep.begin(), keep.end());
  const pid_t pid = ::fork();
  if (pid == 0) {
    CloseAllBut(keep);
    Watch(fds[0], ports);
  }
  ::close(fds[0]);
  if (pid < 0) {
    ::close(fds[1]);
    return;
  }
  watchdog.pid = pid;
  watchdog.pipe_fd = fds[1];
}

void StopWatchdog() {
  if (watchdog.pipe_fd >= 0) {
    [[maybe_unused]] ssize_t n = ::write(watchdog.pipe_fd, &kStopByte, 1);
    ::close(watchdog.pipe_fd);
    watchdog.pipe_fd = -1;
  }
  if (watchdog.pid > 0) {
    while (::waitpid(watchdog.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    watchdog.pid = -1;
  }
}

}  // namespace pc::detail
