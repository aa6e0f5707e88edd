// CapsLock as push-to-talk: which lock reports the keyboard-flags bit follows.
#pragma once

namespace pc::terminal {

// A lock already on when the program starts must not key the transmitter
// with the first keystroke that reports it. The lock counts as off until the
// operator works it: the CapsLock key itself is seen, or the reported state
// differs from the first one reported. From then on the bit follows every
// report.
class CapsLockGate {
 public:
  // A report: on or off, and whether it came with the CapsLock key itself.
  // Returns the state the keyboard-flags bit should have.
  bool Report(bool on, bool from_caps_key);
  bool Armed() const { return armed_; }

 private:
  bool seen_ = false;
  bool first_ = false;
  bool armed_ = false;
};

}  // namespace pc::terminal
