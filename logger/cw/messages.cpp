// The CW messages and what replaces them while they are being sent.
#include "logger/cw/messages.h"

#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "platform/pc.h"

void SendQsoB4() {
  pc::InterruptsOff off;  // the keyer sees the old message or the new one, never a gap
  if (cw.send_queue.empty()) return;
  AbortSending();
  ReplaceSendQueue("  " + cw.buffers[8]);
}

void SetDefaultBuffers() {
  static const char* const kDefaults[10] = {"CQ TEST %5 %5", "%2%3", "TU %5", "%5", nullptr,
                                            "%4", "QRZ? %5", "CL?", "SRI QSO B4", "%1 %2%3 %4"};
  pc::InterruptsOff off;
  for (size_t i = 0; i < cw.buffers.size(); ++i)
    if (kDefaults[i] != nullptr) cw.buffers[i] = kDefaults[i];
}
