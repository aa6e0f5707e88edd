// CW speed, weighting and their keys.
//
// The tick reads the speed, the acceleration and the weights at every "+"
// and "-" mark, so they change with the ticks held off. The read-outs are
// written where the status panel and the two ratio boxes stand; the cursor
// goes back to where it was in the log window.
#include "logger/cw/speed.h"

#include <string>

#include "logger/core/main_screen.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "platform/pc.h"
#include "tui/input.h"
#include "tui/utils.h"

namespace {

constexpr uint8_t kScanCtrlLeft = 115, kScanCtrlRight = 116, kScanCtrlPgDn = 118, kScanCtrlPgUp = 132,
                  kScanCtrlF1 = 94, kScanCtrlF2 = 95, kScanCtrlF3 = 96, kScanCtrlF4 = 97;
constexpr int kSpeedMin = 10, kSpeedMax = 44;
constexpr int kDashFactorMin = 400, kDashFactorMax = 1200, kDashFactorStep = 25;

enum class Shown { kNothing, kSpeed, kDashRatio, kSpaceRatio };

Shown ChangeSetting(uint8_t scan) {
  pc::InterruptsOff off;
  int speed = cw.speed_wpm;
  switch (scan) {
    case kScanCtrlRight:
      if (speed < kSpeedMax) speed += 2;
      break;
    case kScanCtrlLeft:
      if (speed > kSpeedMin) speed -= 2;
      break;
    case kScanCtrlPgUp: speed = speed <= kSpeedMax - 10 ? speed + 10 : kSpeedMax; break;
    case kScanCtrlPgDn: speed = speed >= kSpeedMin + 10 ? speed - 10 : kSpeedMin; break;
    case kScanCtrlF1:
      if (cw.dash_factor < kDashFactorMax) cw.dash_factor = static_cast<uint16_t>(cw.dash_factor + kDashFactorStep);
      return Shown::kDashRatio;
    case kScanCtrlF2:
      if (cw.dash_factor > kDashFactorMin) cw.dash_factor = static_cast<uint16_t>(cw.dash_factor - kDashFactorStep);
      return Shown::kDashRatio;
    case kScanCtrlF3:
      if (cw.dot_space_ratio < 1.5) cw.dot_space_ratio += 0.1;
      return Shown::kSpaceRatio;
    case kScanCtrlF4:
      if (cw.dot_space_ratio >= 0.6) cw.dot_space_ratio -= 0.1;
      return Shown::kSpaceRatio;
    default: return Shown::kNothing;
  }
  cw.speed_wpm = static_cast<uint8_t>(speed);
  return Shown::kSpeed;
}

void ShowRatio(int top, int background, const std::string& label, double ratio) {
  pc::Window(35, top, 60, top + 1);
  pc::TextBackground(background);
  pc::TextColor(15);
  pc::ClrScr();
  pc::Write(label);
  pc::WriteLn();
  pc::Write("          1 : " + RealToStr(ratio, 4, 2));
}

}  // namespace

void AdjustKeying(uint8_t scan, bool show) {
  const int x = pc::WhereX(), y = pc::WhereY();
  const Shown shown = ChangeSetting(scan);
  if (show && shown != Shown::kNothing) {
    switch (shown) {
      case Shown::kSpeed:
        // The status panel's speed value.
        pc::Window(2, 1, 60, 8);
        pc::TextBackground(4);
        pc::TextColor(15);
        pc::GotoXY(46, 5);
        pc::Write(std::to_string(cw.speed_wpm) + " ");
        break;
      case Shown::kDashRatio: ShowRatio(22, 6, " Dot / dash ratio    :", cw.dash_factor / 200.0); break;
      case Shown::kSpaceRatio: ShowRatio(24, 7, " Dot / space ratio   :", cw.dot_space_ratio); break;
      case Shown::kNothing: break;
    }
    LogWindowCurrent();
    pc::GotoXY(x, y);
  }
  RestoreNormalSpeed();
  FlushKeys();
}

bool AdjustKeyingKey(const KeyPress& press) {
  AdjustKeying(key::ScanOf(press.key), true);
  return true;
}
