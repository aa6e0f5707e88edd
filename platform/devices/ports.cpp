// The keying devices behind COM1..COM4 and LPT1..LPT3, and the port report.
//
// A port's device comes from QUOKALOG_COMn / QUOKALOG_LPTn when any variable
// of that kind is set (an empty value means "no device for this port");
// otherwise from discovery in a stable order. Three kinds of device:
//   serial   a tty: bit 0 of the modem control register drives DTR, bit 1 RTS
//            (TIOCMGET/TIOCMSET, the other modem bits kept); opened without
//            becoming the controlling terminal and exclusively, both lines
//            cleared at once and HUPCL set, so the kernel drops them on close
//            even after a crash.
//   parallel ppdev: the control register's own bits through PPWCONTROL.
//   sim:PATH a text log of every register write (format at SimDevice).
// A device that cannot be opened is not present; the reason is kept for the
// report. Before the devices are opened (--help) the report only checks what
// would be opened. A serial device that stops answering (a USB adapter
// unplugged) is lost: writes go nowhere, and ServiceDevices reopens the same
// device, by the stable name it was found under, once it is back. The port table is filled by the foreground before the
// timer starts and emptied after it stops; in between the tick and a
// fatal-signal handler only call WriteLines/Release, which touch nothing but
// open descriptors.
#include <dirent.h>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/devices/devices.h"
#include "platform/pc.h"

namespace pc::detail {
namespace {

constexpr int kSerialPorts = 4;
constexpr int kParallelPorts = 3;
constexpr uint16_t kSerialBases[kSerialPorts] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr uint16_t kParallelBases[kParallelPorts] = {0x378, 0x278, 0x3BC};

// Control register bits 0 (strobe), 1 (auto feed) and 3 (select in) are
// inverted at the connector: set means the line is inactive, so setting all
// three releases key and PTT.
constexpr uint8_t kParallelReleasedBits = 0x0B;
constexpr uint8_t kSerialKeyingBits = 0x0B;  // DTR, RTS and OUT2 cleared on release

// Seconds between tries to reopen a lost device.
constexpr int64_t kReopenIntervalNs = 1000000000;

// What the watchdog process must know after this one is gone: the time and
// what each device's lines were last told. A MAP_SHARED page made before the
// watchdog forks; until then (and in tests) a plain in-process copy.
struct SharedLines {
  std::atomic<uint64_t> fast_ticks{0};
  std::atomic<int> asked[7];   // register value last written (-1 = none yet)
  std::atomic<int> logged[7];  // sim: the value its log shows last (-1 = none)
  SharedLines() {
    for (auto& v : asked) v.store(-1, std::memory_order_relaxed);
    for (auto& v : logged) v.store(-1, std::memory_order_relaxed);
  }
};

SharedLines local_lines;
std::atomic<SharedLines*> shared_lines{&local_lines};

SharedLines& Lines() { return *shared_lines.load(std::memory_order_relaxed); }

// The calls a serial device makes, replaceable by a test.
int RealSerialOpen(const char* path, int flags) { return ::open(path, flags); }
int RealModemIoctl(int fd, unsigned long request, int* bits) { return ::ioctl(fd, request, bits); }
const SerialCalls kRealSerialCalls{RealSerialOpen, RealModemIoctl};
std::atomic<const SerialCalls*> serial_calls{&kRealSerialCalls};
const SerialCalls& Serial() { return *serial_calls.load(std::memory_order_relaxed); }

// errno text as a std::string (strerror is not thread-safe).
std::string ErrnoText(int err) {
  char buffer[128];
  return std::string(strerror_r(err, buffer, sizeof buffer));
}

// --- Serial -----------------------------------------------------------------

// Clears DTR and RTS of an open port and makes the kernel drop them when it
// closes; false when the port has no modem lines.
bool PrepareSerial(int fd) {
  int bits = TIOCM_DTR | TIOCM_RTS;
  if (Serial().modem_ioctl(fd, TIOCMBIC, &bits) != 0) return false;
  // Exclusive: another program opening the port would raise DTR and RTS
  // (the kernel does on every open) and key this transmitter.
  Serial().modem_ioctl(fd, TIOCEXCL, nullptr);
  termios tio;
  if (::tcgetattr(fd, &tio) == 0) {
    tio.c_cflag |= HUPCL;
    ::tcsetattr(fd, TCSANOW, &tio);
  }
  return true;
}

int OpenSerialFd(const std::string& path) {
  return Serial().open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

class SerialDevice : public PortDevice {
 public:
  SerialDevice(int fd, std::string path, std::string reopen_path, std::string source)
      : fd_(fd), path_(std::move(path)), reopen_path_(std::move(reopen_path)), source_(std::move(source)) {}
  ~SerialDevice() override {
    Release();
    ::close(fd_.load());  // HUPCL: the kernel drops DTR and RTS here as well
  }

  // The keyer rewrites an unchanged register on every tick, and each write
  // costs two ioctls: only a change reaches the lines.
  void WriteLines(uint8_t value) override {
    if (lost_.load(std::memory_order_relaxed)) return;  // unplugged: nothing to key
    if (told_.exchange(value, std::memory_order_relaxed) == value) return;
    const int fd = fd_.load(std::memory_order_relaxed);
    int bits = 0;
    if (Serial().modem_ioctl(fd, TIOCMGET, &bits) != 0) return Lose();
    bits = (value & 0x01) ? (bits | TIOCM_DTR) : (bits & ~TIOCM_DTR);
    bits = (value & 0x02) ? (bits | TIOCM_RTS) : (bits & ~TIOCM_RTS);
    if (Serial().modem_ioctl(fd, TIOCMSET, &bits) != 0) Lose();
  }
  void Release() override {
    if (lost_.load(std::memory_order_relaxed)) return;
    told_.store(kUnknown, std::memory_order_relaxed);  // the next write reaches the lines, whatever it is
    int bits = TIOCM_DTR | TIOCM_RTS;
    if (Serial().modem_ioctl(fd_.load(std::memory_order_relaxed), TIOCMBIC, &bits) != 0) Lose();
  }
  bool Lost() const override { return lost_.load(std::memory_order_relaxed); }
  std::string Describe() const override { return path_ + " (" + source_ + ")" + (Lost() ? " lost" : ""); }
  int Descriptor() const { return fd_.load(std::memory_order_relaxed); }

  // Foreground: when the device is back, opens it again with its lines
  // released. True once it answers again.
  bool TryReopen() {
    if (!Lost()) return true;
    const int fd = OpenSerialFd(reopen_path_);
    if (fd < 0) return false;
    if (!PrepareSerial(fd)) {
      ::close(fd);
      return false;
    }
    int old;
    {
      // The tick writes the lines under the same lock: it sees the old
      // descriptor or the new one, never a closed one.
      InterruptsOff off;
      old = fd_.exchange(fd, std::memory_order_relaxed);
      told_.store(kUnknown, std::memory_order_relaxed);  // reopened released
      lost_.store(false, std::memory_order_relaxed);
    }
    ::close(old);
    return true;
  }

 private:
  static constexpr int kUnknown = -1;
  void Lose() { lost_.store(true, std::memory_order_relaxed); }

  std::atomic<int> fd_;
  std::atomic<bool> lost_{false};
  std::atomic<int> told_{kUnknown};  // the register value the lines last took
  std::string path_;
  std::string reopen_path_;  // the stable name: a by-id link follows the adapter to its new node
  std::string source_;
};

// Opens a serial device with both lines down; on failure returns null and
// sets reason.
std::unique_ptr<SerialDevice> OpenSerial(const std::string& path, const std::string& reopen_path,
                                         const std::string& source, std::string& reason) {
  int fd = OpenSerialFd(path);
  if (fd < 0) {
    reason = ErrnoText(errno);
    return nullptr;
  }
  if (!PrepareSerial(fd)) {
    reason = "not a serial port: " + ErrnoText(errno);
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<SerialDevice>(fd, path, reopen_path, source);
}

// --- Parallel ---------------------------------------------------------------

class ParallelDevice : public PortDevice {
 public:
  ParallelDevice(int fd, uint8_t control, std::string path, std::string source)
      : fd_(fd), control_(control), path_(std::move(path)), source_(std::move(source)) {}
  int Descriptor() const { return fd_; }
  ~ParallelDevice() override {
    Release();
    ::ioctl(fd_, PPRELEASE);
    ::close(fd_);
  }

  // Only a change costs an ioctl (the keyer rewrites an unchanged register on
  // every tick); a release is always written.
  void WriteLines(uint8_t value) override {
    if (control_.exchange(value, std::memory_order_relaxed) != value) Write(value);
  }
  void Release() override {
    const uint8_t released = ReleasedLines('L', control_.load(std::memory_order_relaxed));
    control_.store(released, std::memory_order_relaxed);
    Write(released);
  }
  std::string Describe() const override { return path_ + " (" + source_ + ")"; }

 private:
  void Write(uint8_t value) {
    unsigned char byte = value;
    ::ioctl(fd_, PPWCONTROL, &byte);
  }

  int fd_;
  std::atomic<uint8_t> control_;  // last value written: Release keeps its other bits
  std::string path_;
  std::string source_;
};

std::unique_ptr<ParallelDevice> OpenParallel(const std::string& path, const std::string& source, std::string& reason) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    reason = ErrnoText(errno);
    return nullptr;
  }
  if (::ioctl(fd, PPCLAIM) != 0) {
    reason = "cannot claim the port: " + ErrnoText(errno);
    ::close(fd);
    return nullptr;
  }
  unsigned char control = 0;
  ::ioctl(fd, PPRCONTROL, &control);
  auto device = std::make_unique<ParallelDevice>(fd, control, path, source);
  device->Release();
  return device;
}

// --- Simulated ----------------------------------------------------------------

// Log line, one per change of the register, flushed by a single write(2):
//   "<fast ticks> <C|L><n> <value as two upper-case hex digits>\n"
// e.g. "1234 C1 01" = at fast tick 1234, COM1's register became 01h (DTR on).
// The first line is the state at open; a write of the value the log already
// shows adds nothing, so a release of released lines is not repeated.
class SimDevice : public PortDevice {
 public:
  SimDevice(int fd, char kind, int n, int slot, std::string path, std::string source)
      : fd_(fd), kind_(kind), n_(n), slot_(slot), path_(std::move(path)), source_(std::move(source)) {}
  ~SimDevice() override {
    Release();
    ::close(fd_);
  }

  void WriteLines(uint8_t value) override {
    register_.store(value, std::memory_order_relaxed);
    SharedLines& lines = Lines();
    lines.asked[slot_].store(value, std::memory_order_relaxed);
    if (lines.logged[slot_].load(std::memory_order_relaxed) == value) return;
    WriteSimLine(fd_, lines.fast_ticks.load(std::memory_order_relaxed), kind_, n_, value);
    lines.logged[slot_].store(value, std::memory_order_relaxed);
  }
  void Release() override {
    WriteLines(ReleasedLines(kind_, register_.load(std::memory_order_relaxed)));
  }
  std::string Describe() const override { return "sim:" + path_ + " (" + source_ + ")"; }
  int Descriptor() const { return fd_; }

 private:
  int fd_;
  char kind_;
  int n_;
  int slot_;
  std::atomic<uint8_t> register_{0};
  std::string path_;
  std::string source_;
};

std::unique_ptr<PortDevice> OpenSim(const std::string& path, char kind, int n, int slot, const std::string& source,
                                    std::string& reason) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    reason = ErrnoText(errno);
    return nullptr;
  }
  Lines().logged[slot].store(-1, std::memory_order_relaxed);
  return std::make_unique<SimDevice>(fd, kind, n, slot, path, source);
}

// --- The port table -----------------------------------------------------------

struct PortSlot {
  std::string path;    // what was asked for ("" = nothing)
  std::string source;  // how it was chosen: the variable's name or "found"
  std::string reason;  // why it is not present
  std::unique_ptr<PortDevice> device;
  // What the device is, for the watchdog and for reopening.
  KeyingDescriptor::Type type = KeyingDescriptor::kSim;
  SerialDevice* serial = nullptr;
  int fd = -1;
  int64_t last_reopen_ns = 0;
};

struct DevicesState {
  // Index 0..3 COM1..COM4, 4..6 LPT1..LPT3.
  PortSlot slots[kSerialPorts + kParallelPorts];
  // Raw pointers for the signal handler, which must not touch unique_ptrs
  // that the foreground may be resetting.
  std::atomic<PortDevice*> live[kSerialPorts + kParallelPorts] = {};
  // Set between OpenDevices and CloseDevices; before that the report only
  // looks at what would be opened.
  bool opened = false;
};

DevicesState devices;

int SlotIndex(char kind, int n) {
  if (kind == 'C' && n >= 1 && n <= kSerialPorts) return n - 1;
  if (kind == 'L' && n >= 1 && n <= kParallelPorts) return kSerialPorts + n - 1;
  return -1;
}

std::string PortName(int index) {
  return index < kSerialPorts ? "COM" + std::to_string(index + 1) : "LPT" + std::to_string(index - kSerialPorts + 1);
}

std::string VariableName(int index) { return "QUOKALOG_" + PortName(index); }

std::vector<std::string> ListDirectory(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
  }
  ::closedir(d);
  return names;
}

// Device nodes "<dir>/<prefix><number>", sorted by number (ttyUSB2 before ttyUSB10).
std::vector<std::string> NumberedNodes(const std::string& dir, const std::string& prefix) {
  std::vector<std::pair<long, std::string>> numbered;
  for (const std::string& name : ListDirectory(dir, prefix)) {
    std::string digits = name.substr(prefix.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    numbered.emplace_back(std::strtol(digits.c_str(), nullptr, 10), dir + "/" + name);
  }
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> paths;
  for (auto& item : numbered) paths.push_back(item.second);
  return paths;
}

std::string Resolve(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string result = real;
  std::free(real);
  return result;
}

struct Candidate {
  std::string path;
  std::string source;
  // The name to reopen a lost device by ("" = path): a by-id link.
  std::string stable_path;
  // A ttyS entry exists for every possible UART: it counts only when it opens
  // and its modem lines answer; otherwise it takes no port.
  bool only_if_real = false;
};

// USB adapters first (by their stable by-id names, then any not listed there),
// then the real on-board ports.
std::vector<Candidate> DiscoverSerial() {
  std::vector<Candidate> found;
  auto taken = [&](const std::string& path) {
    return std::any_of(found.begin(), found.end(), [&](const Candidate& c) { return c.path == path; });
  };
  std::vector<std::string> by_id = ListDirectory("/dev/serial/by-id", "");
  std::sort(by_id.begin(), by_id.end());
  for (const std::string& name : by_id) {
    std::string path = Resolve("/dev/serial/by-id/" + name);
    if (!taken(path)) found.push_back({path, "found as /dev/serial/by-id/" + name, "/dev/serial/by-id/" + name});
  }
  for (const char* prefix : {"ttyUSB", "ttyACM"}) {
    for (const std::string& path : NumberedNodes("/dev", prefix)) {
      if (!taken(path)) found.push_back({path, "found"});
    }
  }
  for (const std::string& path : NumberedNodes("/dev", "ttyS")) {
    if (!taken(path)) found.push_back({path, "found", "", true});
  }
  return found;
}

std::vector<Candidate> DiscoverParallel() {
  std::vector<Candidate> found;
  for (const std::string& path : NumberedNodes("/dev", "parport")) found.push_back({path, "found"});
  return found;
}

bool AnyVariableSet(int first, int count) {
  for (int i = first; i < first + count; ++i) {
    if (std::getenv(VariableName(i).c_str()) != nullptr) return true;
  }
  return false;
}

// Opens the device for a port; false (and the slot left empty) when an
// only_if_real candidate is not there.
bool OpenSlot(int index, const Candidate& candidate) {
  PortSlot& slot = devices.slots[index];
  slot.path = candidate.path;
  slot.source = candidate.source;
  if (slot.path.empty()) return true;
  const bool serial = index < kSerialPorts;
  const int n = serial ? index + 1 : index - kSerialPorts + 1;
  if (slot.path.compare(0, 4, "sim:") == 0) {
    auto sim = OpenSim(slot.path.substr(4), serial ? 'C' : 'L', n, index, slot.source, slot.reason);
    if (sim) slot.fd = static_cast<SimDevice*>(sim.get())->Descriptor();
    slot.type = KeyingDescriptor::kSim;
    slot.device = std::move(sim);
  } else if (serial) {
    auto device = OpenSerial(slot.path, candidate.stable_path.empty() ? slot.path : candidate.stable_path,
                             slot.source, slot.reason);
    slot.serial = device.get();
    if (device) slot.fd = device->Descriptor();
    slot.type = KeyingDescriptor::kSerial;
    slot.device = std::move(device);
  } else {
    auto device = OpenParallel(slot.path, slot.source, slot.reason);
    if (device) slot.fd = static_cast<ParallelDevice*>(device.get())->Descriptor();
    slot.type = KeyingDescriptor::kParallel;
    slot.device = std::move(device);
  }
  if (!slot.device && candidate.only_if_real) {
    slot = PortSlot{};
    return false;
  }
  if (slot.device) {
    slot.device->Release();
    devices.live[index].store(slot.device.get(), std::memory_order_relaxed);
  }
  return true;
}

// Gives the ports of one kind their candidates: from the variables when any
// is set, else from discovery, in order, skipping candidates that place()
// turns down.
template <typename Place>
void AssignKind(int first, int count, std::vector<Candidate> (*discover)(), Place place) {
  if (AnyVariableSet(first, count)) {
    for (int i = first; i < first + count; ++i) {
      const char* value = std::getenv(VariableName(i).c_str());
      if (value != nullptr) place(i, Candidate{value, VariableName(i), ""});
    }
    return;
  }
  int next = first;
  for (const Candidate& candidate : discover()) {
    if (next == first + count) break;
    if (place(next, candidate)) ++next;
  }
}

// The UART type the kernel detected for a ttyS node ("0" = none), without
// opening it.
bool UartPresent(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  int fd = ::open(("/sys/class/tty/" + name + "/type").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[16] = {};
  ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  return n > 0 && std::atoi(text) != 0;
}

// The report line for a port whose device is not opened (for --help): what
// would be used, checked without opening anything, because opening a serial
// port raises its lines and a port may be keying another program's transmitter.
bool DescribeUnopened(const Candidate& candidate, std::string& line) {
  if (candidate.path.empty()) {
    line = "-";
  } else if (candidate.path.compare(0, 4, "sim:") == 0) {
    line = candidate.path + " (" + candidate.source + ")";
  } else if (candidate.only_if_real && !UartPresent(candidate.path)) {
    return false;
  } else if (::access(candidate.path.c_str(), R_OK | W_OK) != 0) {
    line = candidate.path + ": " + ErrnoText(errno) + " (not present)";
  } else {
    line = candidate.path + " (" + candidate.source + ")";
  }
  return true;
}

}  // namespace

void OpenDevices() {
  CloseDevices();
  // Once per process, before the watchdog forks: the page it shares.
  if (shared_lines.load(std::memory_order_relaxed) == &local_lines) {
    void* page = ::mmap(nullptr, sizeof(SharedLines), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) {
      auto* lines = new (page) SharedLines();
      lines->fast_ticks.store(local_lines.fast_ticks.load(std::memory_order_relaxed), std::memory_order_relaxed);
      shared_lines.store(lines, std::memory_order_relaxed);
    }
  }
  AssignKind(0, kSerialPorts, DiscoverSerial, OpenSlot);
  AssignKind(kSerialPorts, kParallelPorts, DiscoverParallel, OpenSlot);
  devices.opened = true;
}

void CloseDevices() {
  for (int i = 0; i < kSerialPorts + kParallelPorts; ++i) {
    devices.live[i].store(nullptr, std::memory_order_relaxed);
    devices.slots[i] = PortSlot{};  // the device's destructor releases its lines
  }
  devices.opened = false;
}

// The BIOS lists the ports it finds contiguously, each with its own base
// address: with COM1 missing and COM2 present, its table starts with 2F8h, and
// the program's "COM1" (the first entry) is that port. So each present port
// keeps its classic base (a stored 2FCh still keys the QUOKALOG_COM2 device),
// and FoundDevice's n is the position in that table, which is the port number
// itself whenever no lower port is missing.
PortDevice* FoundDevice(char kind, int n) {
  if (SlotIndex(kind, n) < 0) return nullptr;
  const int first = kind == 'C' ? 0 : kSerialPorts;
  const int count = kind == 'C' ? kSerialPorts : kParallelPorts;
  int position = 0;
  for (int i = first; i < first + count; ++i) {
    PortDevice* device = devices.live[i].load(std::memory_order_relaxed);
    if (device != nullptr && ++position == n) return device;
  }
  return nullptr;
}

std::vector<uint16_t> PresentSerialBases() {
  std::vector<uint16_t> bases;
  for (int i = 0; i < kSerialPorts; ++i) {
    if (devices.live[i].load(std::memory_order_relaxed) != nullptr) bases.push_back(kSerialBases[i]);
  }
  return bases;
}

std::vector<uint16_t> PresentParallelBases() {
  std::vector<uint16_t> bases;
  for (int i = 0; i < kParallelPorts; ++i) {
    if (devices.live[kSerialPorts + i].load(std::memory_order_relaxed) != nullptr) bases.push_back(kParallelBases[i]);
  }
  return bases;
}

void ReleaseDevicesNow() {
  for (auto& live : devices.live) {
    if (PortDevice* device = live.load(std::memory_order_relaxed)) device->Release();
  }
}

uint8_t ReleasedLines(char kind, uint8_t value) {
  return kind == 'C' ? static_cast<uint8_t>(value & ~kSerialKeyingBits)
                     : static_cast<uint8_t>(value | kParallelReleasedBits);
}

void CountFastTick() { Lines().fast_ticks.fetch_add(1, std::memory_order_relaxed); }

uint64_t FastTicksSeen() { return Lines().fast_ticks.load(std::memory_order_relaxed); }

void WriteSimLine(int fd, uint64_t ticks, char kind, int n, uint8_t value) {
  // Formatted by hand: a fatal-signal handler and the watchdog write these.
  char line[48];
  char digits[24];
  int len = 0;
  int nd = 0;
  do {
    digits[nd++] = static_cast<char>('0' + ticks % 10);
    ticks /= 10;
  } while (ticks != 0);
  while (nd > 0) line[len++] = digits[--nd];
  static constexpr char kHex[] = "0123456789ABCDEF";
  line[len++] = ' ';
  line[len++] = kind;
  line[len++] = static_cast<char>('0' + n);
  line[len++] = ' ';
  line[len++] = kHex[value >> 4];
  line[len++] = kHex[value & 15];
  line[len++] = '\n';
  [[maybe_unused]] ssize_t written = ::write(fd, line, static_cast<size_t>(len));
}

std::vector<KeyingDescriptor> KeyingDescriptors() {
  std::vector<KeyingDescriptor> list;
  for (int i = 0; i < kSerialPorts + kParallelPorts; ++i) {
    const PortSlot& slot = devices.slots[i];
    if (!slot.device || slot.fd < 0) continue;
    const bool serial = i < kSerialPorts;
    list.push_back({slot.fd, serial ? 'C' : 'L', serial ? i + 1 : i - kSerialPorts + 1, i, slot.type});
  }
  return list;
}

void ReleaseThroughDescriptor(const KeyingDescriptor& port) {
  switch (port.type) {
    case KeyingDescriptor::kSerial: {
      int bits = TIOCM_DTR | TIOCM_RTS;
      ::ioctl(port.fd, TIOCMBIC, &bits);
      break;
    }
    case KeyingDescriptor::kParallel: {
      unsigned char control = 0;
      if (::ioctl(port.fd, PPRCONTROL, &control) != 0) control = 0;
      control = ReleasedLines('L', control);
      ::ioctl(port.fd, PPWCONTROL, &control);
      break;
    }
    case KeyingDescriptor::kSim: {
      // The write that was cut short may have reached the log or not: what
      // was asked for counts as well as what the log shows.
      SharedLines& lines = Lines();
      const int asked = lines.asked[port.slot].load(std::memory_order_relaxed);
      const int logged = lines.logged[port.slot].load(std::memory_order_relaxed);
      const uint8_t released = ReleasedLines(port.kind, static_cast<uint8_t>(asked < 0 ? 0 : asked));
      if (asked < 0 && logged < 0) break;
      if (asked == released && logged == released) break;
      WriteSimLine(port.fd, lines.fast_ticks.load(std::memory_order_relaxed), port.kind, port.n, released);
      lines.logged[port.slot].store(released, std::memory_order_relaxed);
      break;
    }
  }
}

void ServiceDevices(int64_t now_ns) {
  for (PortSlot& slot : devices.slots) {
    if (slot.serial == nullptr || !slot.serial->Lost()) continue;
    if (slot.last_reopen_ns != 0 && now_ns - slot.last_reopen_ns < kReopenIntervalNs) continue;
    slot.last_reopen_ns = now_ns;
    if (slot.serial->TryReopen()) slot.fd = slot.serial->Descriptor();
  }
}

void SetSerialCallsForTest(const SerialCalls* calls) {
  serial_calls.store(calls != nullptr ? calls : &kRealSerialCalls, std::memory_order_relaxed);
}

}  // namespace pc::detail

namespace pc {

std::vector<std::string> DescribePorts() {
  using namespace detail;
  constexpr int kPorts = kSerialPorts + kParallelPorts;
  std::vector<std::string> what(kPorts, "-");
  if (devices.opened) {
    for (int i = 0; i < kPorts; ++i) {
      const PortSlot& slot = devices.slots[i];
      if (slot.device) {
        what[i] = slot.device->Describe();
      } else if (!slot.path.empty()) {
        what[i] = slot.path + ": " + slot.reason + " (not present)";
      }
    }
  } else {
    auto describe = [&](int index, const Candidate& candidate) {
      return DescribeUnopened(candidate, what[index]);
    };
    AssignKind(0, kSerialPorts, DiscoverSerial, describe);
    AssignKind(kSerialPorts, kParallelPorts, DiscoverParallel, describe);
  }
  std::vector<std::string> lines;
  for (int i = 0; i < kPorts; ++i) lines.push_back(PortName(i) + "  " + what[i]);
  return lines;
}

std::string EnvironmentHelp() {
  return "QUOKALOG_COM1 .. QUOKALOG_COM4  serial keying device, e.g. /dev/ttyUSB0 (DTR key, RTS PTT)\n"
         "QUOKALOG_LPT1 .. QUOKALOG_LPT3  parallel port (ppdev), e.g. /dev/parport0\n"
         "  An empty value leaves the port without a device; sim:FILE logs every line change to FILE.\n"
         "  With none of a kind set, USB serial adapters, real serial ports and /dev/parport* are found.\n"
         "  The devices need read and write access (often through the dialout and lp groups).\n"
         "QUOKALOG_AUDIO  speaker: alsa (default), none, or wav:FILE (a recording in PC time)\n";
}

}  // namespace pc
