// The send keys and the CW buffers.
//
// Every append to the send queue is made with the ticks held off
// (AppendToSendQueue); the texts the macros stand for are published just
// before, so the keyer expands them with the values of this key press.
#include "logger/cw/send_message.h"

#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/correction.h"
#include "logger/cw/macros.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

// Turns key presses and stored contacts into text for the keyer. A send key picks one of ten
// buffers, whose marks stay in the queue for the keyer to expand; a stored contact has its own
// marks filled in here before the text is queued. The editor replaces a buffer under the same lock
// the ticks respect.
constexpr uint8_t kScanF1 = 59, kScanF10 = 68, kScanIns = 82, kScanShiftF1 = 84, kScanShiftF10 = 93;
constexpr size_t kBufferMax = 50;
constexpr char kEndOfCallMark = '\xFF';

// n is 1 to 10 and is not checked here, so callers must map their scan code into that range first.
std::string Buffer(int n) { return cw.buffers[static_cast<size_t>(n - 1)]; }

void StoreBuffer(int n, const std::string& text) {
  pc::InterruptsOff off;  // the slow tick reads F1 for the CQ loop
  cw.buffers[static_cast<size_t>(n - 1)] = text.substr(0, kBufferMax);
}

}  // namespace

bool SendMessage(uint8_t scan) {
  {
    pc::InterruptsOff off;
    // Runs before the mode test, so an empty queue starts its lead from zero in SSB too.
    if (cw.send_queue.empty()) cw.send_lead.store(0, std::memory_order_relaxed);
  }
  if (core.current_mode.load(std::memory_order_relaxed) != kModeCw) return false;
  PrepareSerialText();
  PublishMacroTexts();
  if (scan == kScanF1) {
    // One lock covers the flag, the counter and the append. A slow tick after the flag alone had
    // changed could find the old counter past the delay and queue a call of its own.
    pc::InterruptsOff off;
    if (cw.cq_loop_halted.load(std::memory_order_relaxed) != 0) {
      cw.cq_loop_halted.store(0, std::memory_order_relaxed);
      // With a delay of 100 the counter restarts at 95; left alone, the sixth slow tick brings it
      // to 101, the first value past the delay.
      cw.cq_pause_counter.store(cw.cq_loop_delay.load(std::memory_order_relaxed) - 5, std::memory_order_relaxed);
    }
    AppendToSendQueue(Buffer(1) + kEndOfCallMark);
    return true;
  }
  if (scan > kScanF1 && scan <= kScanF10) {
    // Scan 61 gives buffer 3. The blank keeps this message apart from whatever is queued next.
    AppendToSendQueue(Buffer(scan - kScanF1 + 1) + " ");
    return true;
  }
  if (scan == kScanIns) {
    StartCorrection();
    AppendToSendQueue(core.duplicate ? Buffer(9) : Buffer(10));
    return true;
  }
  return false;
}

std::string ExpandContactMacros(const std::string& text, const QsoRecord& qso, bool abbreviate) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A "%" at the very end has no partner and is copied as plain text. In "%%1" the first two
    // characters form the pair, so the text comes out unchanged.
    if (text[i] != '%' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    char d = text[i + 1];
    if (d == '1') {
      out += qso.call.Get();
    } else if (d == '2') {
      out += AbbreviateNumbers(qso.report_sent.Get(), abbreviate);
    } else if (d == '3') {
      out += AbbreviateNumbers(SerialTextOf(qso.serial_sent.Get()), abbreviate);
    } else {
      out += text.substr(i, 2);
    }
    ++i;
  }
  return out;
}

void SendAfterStore(const QsoRecord& stored, bool resend_call) {
  std::string f3 = ExpandContactMacros(Buffer(3), stored, cw.abbreviation);
  // The blank keeps the call from running into the thanks on the air.
  AppendToSendQueue(resend_call ? stored.call.Get() + " " + f3 : f3);
}

std::string WithCorrectionMarks(const std::string& text) {
  // Old marks go first, so editing never piles them up: "%1 #TU" becomes "%1 TU", then "%1####
  // TU". Without "%1", "TU" becomes "T####U".
  std::string out = RemoveChar(text, '#');
  size_t at = out.find("%1");
  size_t insert_at = at != std::string::npos ? at + 2 : std::min<size_t>(1, out.size());
  out.insert(insert_at, "####");
  return out.substr(0, kBufferMax);
}

void ShowMacroHelp() {
  // The window is left open; the caller closes it.
  OpenWindow(54, 16, 79, 24, " MACRO HELP ", 10, 12);
  pc::ClrScr();
  static const char* const kLines[] = {"  %1  =  his_call",    "  %2  =  rst_send",  "  %3  =  serial_nr",
                                       "  %4  =  own_locator", "  %5  =  own_call",  "  +   =  acceler ON",
                                       "  -   =  acceler OFF"};
  int row = 1;
  for (const char* line : kLines) {
    pc::GotoXY(1, row++);
    pc::Write(line);
  }
}

void EditCwBuffer(uint8_t scan) {
  if (scan < kScanShiftF1 || scan > kScanShiftF10) return;
  // Scan 84 gives 1 and scan 93 gives 10.
  const int n = scan - 83;
  const std::string number = std::to_string(n);
  ShowMacroHelp();
  OpenWindow(1, 19, 53, 21, " Current F" + number + " text", 10, 12);
  pc::ClrScr();
  pc::Write(Buffer(n));
  OpenWindow(1, 22, 53, 24, " New F" + number + " text", 10, 12);
  pc::ClrScr();
  CursorHidden();
  std::string text = UpperCase(EditBar(1, 1, static_cast<int>(kBufferMax), ""));
  CursorNormal();
  // An empty entry keeps the old text. F10 alone gets the correction marks.
  if (!text.empty()) StoreBuffer(n, n == 10 ? WithCorrectionMarks(text) : text);
  // Three closes match the three windows opened above, the macro help included.
  CloseWindow();
  CloseWindow();
  CloseWindow();
}

bool EditCwBufferKey(const KeyPress& press) {
  EditCwBuffer(key::ScanOf(press.key));
  return true;
}
