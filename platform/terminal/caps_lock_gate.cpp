// CapsLock as push-to-talk: the lock is off until the operator works it.
#include "platform/terminal/caps_lock_gate.h"

namespace pc::terminal {

bool CapsLockGate::Report(bool on, bool from_caps_key) {
  if (!seen_) {
    seen_ = true;
    first_ = on;
  }
  if (from_caps_key || on != first_) armed_ = true;
  return armed_ && on;
}

}  // namespace pc::terminal
