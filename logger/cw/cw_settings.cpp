// The keyer's operating settings, changed as a whole by a setup file or one
// at a time by a command. The tick reads them, so each change is made with
// the ticks held off.
#include "logger/cw/cw_settings.h"

#include <cmath>

#include "logger/cw/keying.h"
#include "logger/cw/macros.h"
#include "logger/cw/ports.h"
#include "platform/pc.h"
#include "tui/input.h"

namespace {

constexpr int kDefaultSpeed = 22;
// The defaults for speed, dash factor, tone and ratio repeat the initial values in CwSettings, so
// change both together. The CQ delay differs: it starts at 0 there and SaneCwSettings turns it
// into 60.
constexpr int32_t kDefaultDashFactor = 600, kDefaultSidetoneHz = 500, kDefaultCqDelay = 60;
constexpr double kDefaultRatio = 1.0;
constexpr double kRatioSlack = 1e-6;  // steps of 0.1 in floating point land a little off 0.5 and 1.5
constexpr int kMaxAcceleratedSpeed = 60;
constexpr size_t kBufferMax = 50;

constexpr auto kRelaxed = std::memory_order_relaxed;

}  // namespace

// One hold covers the whole copy, so the result cannot mix settings from before and after a
// change.
CwSettings CurrentCwSettings() {
  pc::InterruptsOff off;
  CwSettings s;
  s.speed = cw.speed_wpm;
  s.acceleration = cw.acceleration_wpm;
  s.sidetone_on = cw.sidetone_on.load(kRelaxed) != 0;
  s.sidetone_hz = cw.sidetone_hz.load(kRelaxed);
  s.dot_space_ratio = cw.dot_space_ratio;
  s.dash_factor = cw.dash_factor;
  s.cq_loop_on = cw.cq_loop_on.load(kRelaxed) != 0;
  s.cq_loop_delay = cw.cq_loop_delay.load(kRelaxed);
  s.abbreviation = cw.abbreviation;
  s.buffers = cw.buffers;
  return s;
}

// Works on its own copy, so the caller's settings stay as they were. Speeds are cut to a byte
// before the test: 256 becomes 0 and so takes the default.
CwSettings SaneCwSettings(CwSettings s) {
  s.speed &= 0xFF;
  s.acceleration &= 0xFF;
  // The sum is tested as a byte too: speed 200 with acceleration 56 gives 256, which wraps to 0,
  // so both values are replaced.
  if (s.speed == 0 || ((s.speed + s.acceleration) & 0xFF) == 0) {
    s.speed = kDefaultSpeed;
    s.acceleration = 0;
  }
  if (s.dash_factor < 400 || s.dash_factor > 1200) s.dash_factor = kDefaultDashFactor;
  // NaN compares false with both limits and would pass the range test, so finiteness is checked
  // first.
  if (!std::isfinite(s.dot_space_ratio) || s.dot_space_ratio < 0.5 - kRatioSlack ||
      s.dot_space_ratio > 1.5 + kRatioSlack)
    s.dot_space_ratio = kDefaultRatio;
  if (s.cq_loop_delay <= 0) s.cq_loop_delay = kDefaultCqDelay;
  // This range lets ApplyCwSettings narrow the tone to 16 bits without loss.
  if (s.sidetone_hz < 1 || s.sidetone_hz > 65535) s.sidetone_hz = kDefaultSidetoneHz;
  for (std::string& b : s.buffers)
    if (b.size() > kBufferMax) b.resize(kBufferMax);
  return s;
}

void ApplyCwSettings(const CwSettings& settings) {
  // The values are corrected before the ticks are held off, which keeps that work out of the hold.
  const CwSettings s = SaneCwSettings(settings);
  {
    pc::InterruptsOff off;
    cw.speed_wpm = static_cast<uint8_t>(s.speed);
    cw.acceleration_wpm = static_cast<uint8_t>(s.acceleration);
    cw.sidetone_on.store(s.sidetone_on ? 1 : 0, kRelaxed);
    cw.sidetone_hz.store(static_cast<uint16_t>(s.sidetone_hz), kRelaxed);
    cw.dot_space_ratio = s.dot_space_ratio;
    cw.dash_factor = static_cast<uint16_t>(s.dash_factor);
    // A loop read from a setup starts only when the operator presses F1.
    cw.cq_loop_on.store(s.cq_loop_on ? 1 : 0, kRelaxed);
    cw.cq_loop_halted.store(s.cq_loop_on ? 1 : 0, kRelaxed);
    cw.cq_loop_delay.store(s.cq_loop_delay, kRelaxed);
    cw.abbreviation = s.abbreviation;
    cw.buffers = s.buffers;
    // Runs after the new speed is stored and within the same hold, so no tick falls between the
    // two.
    RestoreNormalSpeed();
  }
  // The macro texts depend on the abbreviation setting, so they are published again once it is in
  // place.
  PublishMacroTexts();
  FlushKeys();
}

// The delay is stored whether the loop goes on or off, and it is not range-checked here.
bool ToggleCqLoop(int32_t delay) {
  pc::InterruptsOff off;
  const bool on = cw.cq_loop_on.load(kRelaxed) == 0;
  cw.cq_loop_on.store(on ? 1 : 0, kRelaxed);
  cw.cq_loop_delay.store(delay, kRelaxed);
  // A delay of 60 starts the counter at 55.
  cw.cq_pause_counter.store(delay - 5, kRelaxed);
  // Unlike a loop read from a setup, one switched on here is not left halted. Switching off leaves
  // the halted flag alone.
  if (on) cw.cq_loop_halted.store(0, kRelaxed);
  return on;
}

void SetSidetone(bool on, uint16_t hz) {
  pc::InterruptsOff off;
  // When switching off, hz is ignored and the stored frequency remains for CurrentCwSettings to
  // report.
  if (on) cw.sidetone_hz.store(hz, kRelaxed);
  cw.sidetone_on.store(on ? 1 : 0, kRelaxed);
  if (!on) pc::SpeakerOff();
}

int SetAcceleration(int wanted) {
  pc::InterruptsOff off;
  // Only the low byte counts, so -1 becomes 255 and ends up as the largest acceleration allowed.
  int acceleration = wanted & 0xFF;
  // At speed 40 a wanted 30 would make 70, so 20 is kept. A speed above 60 leaves a negative
  // remainder, which the next step turns into 0.
  if (cw.speed_wpm + acceleration > kMaxAcceleratedSpeed) acceleration = kMaxAcceleratedSpeed - cw.speed_wpm;
  if (acceleration < 0) acceleration = 0;
  cw.acceleration_wpm = static_cast<uint8_t>(acceleration);
  return acceleration;
}

int CwSpeed() {
  pc::InterruptsOff off;
  return cw.speed_wpm;
}

int CwAcceleration() {
  pc::InterruptsOff off;
  return cw.acceleration_wpm;
}

bool ToggleAbbreviation() {
  cw.abbreviation = !cw.abbreviation;
  PublishMacroTexts();
  return cw.abbreviation;
}

bool SelectPortByDigit(KeyingKind kind, char c) {
  const bool serial = kind == KeyingKind::kSerial;
  ReleaseKeyingPort();
  const int count = serial ? cw.serial_count : cw.parallel_count;
  // Zero stands for both '0' and any character that is no digit, so one test rejects them along
  // with numbers past the count.
  const int n = c >= '1' && c <= '9' ? c - '0' : 0;
  if (n == 0 || n > count) return false;
  const uint16_t keying_register = serial ? SerialRegister(n - 1) : ParallelRegister(n - 1);
  pc::InterruptsOff off;
  if (!serial) {
    // The parallel interface's key and PTT lines idle high.
    pc::PortOut(keying_register, static_cast<uint8_t>(pc::PortIn(keying_register) | 0x01));
    // The register is read again so that the bit just raised and the other bits are written back
    // with this one.
    pc::PortOut(keying_register, static_cast<uint8_t>(pc::PortIn(keying_register) | 0x08));
  }
  // Register and routine set change within one hold, so no tick can use the new routines with the
  // old register.
  cw.keying_register.store(keying_register, kRelaxed);
  InstallKeyingSet(kind);
  cw.port_name = (serial ? "COM" : "LPT") + std::to_string(n);
  return true;
}
