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
