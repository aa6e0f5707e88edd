// The correction text. The keyer reads it from the tick, so every change is
// made with the ticks held off.
#include "logger/cw/correction.h"

#include <cstddef>

#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "platform/pc.h"

namespace {
constexpr size_t kCorrectionMax = 4;
}  // namespace

void StartCorrection() {
  pc::InterruptsOff lock;
  cw.correction.clear();
  cw.collecting = true;
}

void CollectCorrection(char ch, const std::string& call) {
  pc::InterruptsOff lock;
  cw.macro_texts[0] = call;
  if (!cw.collecting) return;
  cw.correction += ch;
  if (cw.correction.size() > kCorrectionMax) cw.correction.resize(kCorrectionMax);
}

void DropCorrectionChar() {
  pc::InterruptsOff lock;
  if (!cw.correction.empty()) cw.correction.pop_back();
  cw.collecting = false;
}

void StopCollecting() {
  pc::InterruptsOff lock;
  cw.collecting = false;
  cw.correction.clear();
}

void EmptyCorrection() {
  pc::InterruptsOff lock;
  cw.correction.clear();
}

void StopSendingAndCorrection() {
  AbortSending();
  StopCollecting();
}
