// Macros and the correction text.
//
// The keyer expands a macro when it reaches it, so a call corrected while
// the message waits goes out corrected. It never reads the contact or the
// contest itself: the foreground publishes the five texts under the
// interrupt lock (PublishMacroTexts), and the tick takes them from there, so
// a text is never read half-written. What a macro or a "#" puts into the
// queue is keyed as it stands: an own call typed as "%5" cannot expand for
// ever.
#include "logger/cw/macros.h"

#include <algorithm>
#include <array>

#include "logger/locator/locator_state.h"
#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"

namespace {

constexpr size_t kAbbreviatedMax = 6;
constexpr char kEndOfCallMark = '\xFF';

}  // namespace

std::string AbbreviateNumbers(const std::string& text, bool abbreviate) {
  std::string cut = text.substr(0, kAbbreviatedMax);
  if (abbreviate) {
    for (char& c : cut) {
      if (c == '9') c = 'N';
      if (c == '0') c = 'T';
    }
  }
  return cut;
}

std::string SerialTextOf(const std::string& serial_sent) {
  std::string text;
  for (char c : serial_sent)
    if (c != ' ') text += c;
  while (text.size() < 3) text = "0" + text;
  return text.substr(0, 4);
}

void PrepareSerialText() {
  std::string serial = InLog(core.current_qso) ? EntryQso().serial_sent.Get() : std::string();
  cw.serial_text = SerialTextOf(serial);
}

void PublishMacroTexts() {
  std::array<std::string, 5> texts;
  if (InLog(core.current_qso)) {
    const QsoRecord& qso = EntryQso();
    texts[0] = qso.call.Get();
    texts[1] = AbbreviateNumbers(qso.report_sent.Get(), cw.abbreviation);
  }
  texts[2] = AbbreviateNumbers(cw.serial_text, cw.abbreviation);
  texts[3] = locator_state.own_locator;
  texts[4] = cw.own_call;
  pc::InterruptsOff off;
  cw.macro_texts = texts;
}

void SetMacroOwnCall(const std::string& call) {
  cw.own_call = call;
  PublishMacroTexts();
}

void InsertAtQueueFront(const std::string& text) {
  std::string& queue = cw.send_queue;
  const bool mark_at_end = !queue.empty() && queue.back() == kEndOfCallMark;
  queue.insert(0, text);
  size_t literal = text.size();
  if (queue.size() > kSendQueueMax) {
    queue.resize(kSendQueueMax);
    // The CQ loop measures its pause from the mark: losing it to the cut
    // would start the next call at once.
    if (mark_at_end) {
      queue.back() = kEndOfCallMark;
      literal = std::min(literal, kSendQueueMax - 1);
    }
  }
  cw.literal_front = std::min(literal, queue.size());
}

void ExpandMacro() {
  std::string& queue = cw.send_queue;
  if (queue.size() < 2) {  // a "%" that ends the queue
    queue.clear();
    cw.literal_front = 0;
    return;
  }
  const char d = queue[1];
  queue.erase(0, 2);
  cw.step = 0;
  cw.step_ticks = 0;
  if (d < '1' || d > '5') return;  // dropped without a trace
  // The call as it stands holds the letters typed after Ins so far; a "#"
  // after it must not send them again.
  if (d == '1') cw.correction.clear();
  InsertAtQueueFront(cw.macro_texts[static_cast<size_t>(d - '1')]);
}

void InsertCorrection() {
  cw.send_queue.erase(0, 1);
  cw.step = 0;
  cw.step_ticks = 0;
  const std::string text = cw.correction;
  cw.correction.clear();
  InsertAtQueueFront(text);
}
