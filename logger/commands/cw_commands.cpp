// The commands that set the keyer.
//
// A port command names its port by one digit from 1 up to the number of
// ports of that kind the machine has; anything else ("COM0", "COM" alone,
// "COMX") is refused like a port that is not there. The old port is released
// first in every case, so a refused command leaves nothing keyed.
#include "logger/commands/cw_commands.h"

#include <cmath>
#include <cstdint>

#include "logger/commands/status_panel.h"
#include "logger/cw/cw_settings.h"
#include "tui/utils.h"

namespace {

constexpr int32_t kSlowTicksPerSecond = 18;
constexpr int32_t kDefaultCqDelay = 60;

// The run time's conversion of an argument: false when empty or not a number.
bool Argument(const std::string& argument, size_t length, int32_t& value) {
  return StrToInt(argument.substr(0, length), value);
}

void SelectPort(const std::string& argument, KeyingKind kind) {
  const bool serial = kind == KeyingKind::kSerial;
  const char c = argument.empty() ? '\0' : argument[0];
  if (!SelectPortByDigit(kind, c)) {
    const std::string shown = c == '\0' ? std::string() : std::string(1, c);
    MessageLine(37, std::string(serial ? "  No COM" : "  No LPT") + shown + " here!");
    return;
  }
  PanelWrite(19, 7, cw.port_name + (serial ? "   " : "     "));
}

}  // namespace

void CqcqCommand(const std::string& argument) {
  int32_t nn = 0;
  int32_t delay = Argument(argument, 2, nn) ? nn * kSlowTicksPerSecond : 0;
  if (delay <= 0) delay = kDefaultCqDelay;
  if (ToggleCqLoop(delay)) {
    PanelWrite(46, 8, "ON " + std::to_string(std::lround(delay / 18.0)) + " sec.");
  } else {
    PanelWrite(46, 8, "OFF      ");
  }
}

void AbbrevCommand() { PanelWrite(46, 6, ToggleAbbreviation() ? "ON " : "OFF"); }

void SoundCommand(const std::string& argument) {
  int32_t n = 0;
  // Above 16 bits is no frequency: refused like a bad number, not wrapped to 0 Hz.
  if (!Argument(argument, std::string::npos, n) || n <= 0 || n > 65535) {
    SetSidetone(false, 0);
    PanelWrite(46, 4, "OFF   ");
  } else {
    SetSidetone(true, static_cast<uint16_t>(n));
    PanelWrite(46, 4, std::to_string(n) + " Hz  ");
  }
}

void QrqCommand(const std::string& argument) {
  int32_t n = 0;
  int acceleration = CwAcceleration();
  if (Argument(argument, 2, n)) acceleration = n;
  acceleration = SetAcceleration(acceleration);
  PanelWrite(19, 6, std::to_string(acceleration) + " WPM ");
}

void ComCommand(const std::string& argument) { SelectPort(argument, KeyingKind::kSerial); }

void LptCommand(const std::string& argument) { SelectPort(argument, KeyingKind::kParallel); }
