// The keyer's state and the CW send queue.
//
// The queue is shared with the keyer tick, which removes characters from its
// front between any two foreground steps, so every foreground change to it is
// made with the ticks held off. The tick itself runs with the interrupt lock
// held and touches the queue directly.
#include "logger/cw/cw_state.h"

#include <new>

#include "logger/cw/keying.h"

CwState cw;

void ResetCwState() {
  cw.~CwState();
  new (&cw) CwState();
}

void AppendToSendQueue(const std::string& text) {
  pc::InterruptsOff off;
  cw.send_queue += text;
  if (cw.send_queue.size() > kSendQueueMax) cw.send_queue.resize(kSendQueueMax);
}

void ReplaceSendQueue(const std::string& text) {
  pc::InterruptsOff off;
  // The new text starts at its first step with the key up: a replacement in
  // the middle of a dash must not hold the key down into the next program.
  if (cw.step != 0 || cw.step_ticks != 0) {
    KeyUp();
    pc::SpeakerOff();
  }
  cw.step = 0;
  cw.step_ticks = 0;
  cw.literal_front = 0;
  if (cw.accelerated) RestoreNormalSpeed();
  cw.send_queue = text.substr(0, kSendQueueMax);
}

bool SendQueueEmpty() {
  pc::InterruptsOff off;
  return cw.send_queue.empty();
}
