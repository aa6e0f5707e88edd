// Keyboard CW: every sendable key goes straight into the send queue.
//
// Esc stops what is being sent and stays; a second Esc (nothing queued)
// leaves. Ins replaces the queue with the call and 5NN at the accelerated
// speed and the serial at the normal one. The serial text is the one the
// last send key prepared.
#include "logger/cw/keyboard_cw.h"

#include <cstdint>
#include <string>

#include "logger/core/core_state.h"
#include "logger/core/editors.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "logger/cw/macros.h"
#include "logger/cw/speed.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

constexpr uint16_t kEsc = 27;
constexpr uint8_t kScanF1 = 59, kScanF2 = 60, kScanF5 = 63, kScanF10 = 68, kScanIns = 82, kScanAltK = 37,
                  kScanAltX = 45, kScanCtrlLeft = 115, kScanCtrlRight = 116, kScanCtrlPgDn = 118,
                  kScanCtrlPgUp = 132;

bool Sendable(uint8_t ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '/' || ch == '?' || ch == '=' || ch == ' ';
}

std::string EntryCall() { return InLog(core.current_qso) ? EntryQso().call.Get() : std::string(); }

std::string Buffer(int n) { return cw.buffers[static_cast<size_t>(n - 1)]; }

// Returns false when keyboard CW ends.
bool HandleKey(uint16_t key) {
  if (key < 256) {
    uint8_t ch = static_cast<uint8_t>(key);
    if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
    if (key == kEsc) {
      if (SendQueueEmpty()) return false;
      AbortSending();
    } else if (Sendable(ch)) {
      AppendToSendQueue(std::string(1, static_cast<char>(ch)));
    }
    return true;
  }
  const uint8_t scan = static_cast<uint8_t>(key >> 8);
  switch (scan) {
    case kScanF1: AppendToSendQueue(Buffer(1)); break;
    case kScanF2: AppendToSendQueue("5NN " + cw.serial_text + " "); break;
    case kScanF5: AppendToSendQueue(RemoveChar(EntryCall(), ' ')); break;
    case kScanIns: ReplaceSendQueue("+" + EntryCall() + " 5NN -" + cw.serial_text + " "); break;
    case kScanCtrlLeft:
    case kScanCtrlRight:
    case kScanCtrlPgDn:
    case kScanCtrlPgUp: AdjustKeying(scan, false); break;
    case kScanAltK:
    case kScanAltX: return false;
    default:
      if (scan > kScanF2 && scan <= kScanF10) AppendToSendQueue(Buffer(scan - kScanF1 + 1));
      break;
  }
  return true;
}

}  // namespace

void KeyboardCw() {
  CursorHidden();
  MessageWindow(32, 20, "CW = KEYBOARD", 139);
  PublishMacroTexts();  // F1 and the other messages may hold macros
  while (HandleKey(ReadKey())) {
  }
  pc::TextColor(15);
  CloseWindow();
  RestoreEditCursor();
}
