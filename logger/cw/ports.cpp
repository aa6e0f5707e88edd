// The keying ports. One rule matches a keying register to its port: the
// parameter file's check, the port name and the port menu all use it.
#include "logger/cw/ports.h"

#include "logger/cw/keying.h"
#include "platform/pc.h"
#include "tui/utils.h"

namespace {
constexpr int kSerialTable = 4, kParallelTable = 3;  // the BIOS data area holds three parallel ports
}  // namespace

void FillPortTables() {
  cw.serial_count = SerialPortCount();
  if (cw.serial_count > kSerialTable) cw.serial_count = kSerialTable;
  if (cw.serial_count < 0) cw.serial_count = 0;
  for (int i = 0; i < 4; ++i) cw.serial_base[i] = i < cw.serial_count ? SerialPortBase(i + 1) : 0;
  cw.parallel_count = ParallelPortCount();
  if (cw.parallel_count > kParallelTable) cw.parallel_count = kParallelTable;
  if (cw.parallel_count < 0) cw.parallel_count = 0;
  for (int j = 0; j < 4; ++j) cw.parallel_base[j] = j < cw.parallel_count ? ParallelPortBase(j + 1) : 0;
}

uint16_t SerialRegister(int i) { return static_cast<uint16_t>(cw.serial_base[i] + 4); }
uint16_t ParallelRegister(int j) { return static_cast<uint16_t>(cw.parallel_base[j] + 2); }
uint16_t ParallelFallback() { return ParallelRegister(0); }

// Parallel ports are matched after serial ones, so they win a tie.
KeyingPort PortOfRegister(uint16_t reg) {
  KeyingPort port;
  for (int i = 0; i < cw.serial_count; ++i)
    if (reg == SerialRegister(i)) port = {KeyingKind::kSerial, i + 1};
  for (int j = 0; j < cw.parallel_count; ++j)
    if (reg == ParallelRegister(j)) port = {KeyingKind::kParallel, j + 1};
  return port;
}

void SetKeyingRegister(uint16_t reg) { cw.keying_register.store(reg, std::memory_order_relaxed); }

void UseStoredKeyingRegister(uint16_t reg) {
  const bool here = PortOfRegister(reg).kind != KeyingKind::kNone;
  cw.named_register = here ? 0 : reg;
  SetKeyingRegister(here ? reg : ParallelFallback());
}

namespace {

// A keying register by the port it is on a PC with every port at its
// classic address.
std::string ClassicPortName(uint16_t reg) {
  static constexpr uint16_t kSerialBases[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  static constexpr uint16_t kParallelBases[] = {0x378, 0x278, 0x3BC};
  for (int i = 0; i < 4; ++i)
    if (reg == kSerialBases[i] + 4) return "COM" + std::to_string(i + 1);
  for (int j = 0; j < 3; ++j)
    if (reg == kParallelBases[j] + 2) return "LPT" + std::to_string(j + 1);
  // The fallback of a machine without a parallel port: its first one.
  if (reg == ParallelFallback()) return "LPT1";
  return std::to_string(reg);
}

}  // namespace

std::string MissingPortNotice() {
  if (!cw.port_name.empty()) return "";
  const uint16_t reg = cw.named_register != 0 ? cw.named_register : cw.keying_register.load(std::memory_order_relaxed);
  return " CW port " + ClassicPortName(reg) + " not found - no keying ";
}

std::string TakeLostPortNotice() {
  if (cw.port_name.empty() || !pc::PortLost(cw.keying_register.load(std::memory_order_relaxed))) {
    cw.lost_port_told = false;
    return "";
  }
  if (cw.lost_port_told) return "";
  cw.lost_port_told = true;
  return " Keying port " + cw.port_name + " lost ";
}

std::string CwPortName() {
  const KeyingPort port = PortOfRegister(cw.keying_register.load(std::memory_order_relaxed));
  std::string name;
  if (port.kind == KeyingKind::kNone) {
    // A register that is no port of this machine is never written.
    InstallKeyingSet(KeyingKind::kNone);
  } else {
    name = (port.kind == KeyingKind::kSerial ? "COM" : "LPT") + std::to_string(port.number);
    InstallKeyingSet(port.kind);
    PttOff();
    AbortSending();
  }
  cw.port_name = name;
  return name;
}
