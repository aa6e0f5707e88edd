// The conversation with the terminal at start and what undoes it at the end.
//
// The front end first asks (kitty keyboard flags, DECRQM for xterm's "Alt
// sends Esc" modes, primary device attributes last, which every terminal
// answers), then turns on only what the answers show the terminal has: the
// kitty keyboard protocol where it answered, otherwise xterm's extended keys
// and, where they are off, its Alt-sends-Esc modes, asked again to see whether
// they took. The leave sequence undoes exactly what was turned on.
#pragma once

#include <string>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_kind.h"

namespace pc::terminal {

class ModeNegotiation {
 public:
  static constexpr int kAnswerWaitMs = 300;  // per round, for a terminal that answers nothing

  explicit ModeNegotiation(const TerminalKind& kind) : kind_(kind) {}

  // The screen modes and the first questions.
  std::string Enter(const KeyDecoder& decoder);
  // The answers asked for last have come.
  bool Answered(const KeyDecoder& decoder) const { return decoder.DeviceAttributesSeen() >= answers_wanted_; }
  // Called when the answers came or the wait ran out; returns what to send
  // next (possibly nothing). Done() once nothing more is to be asked.
  std::string Next(const KeyDecoder& decoder);
  bool Done() const { return stage_ == Stage::kDone; }
  // The terminal sends Alt as 8-bit meta: xterm modes it knows stayed off.
  bool EightBitMeta() const { return eight_bit_meta_; }
  // What restores the terminal, for what has been sent so far.
  std::string Leave() const;

 private:
  enum class Stage { kStart, kFirstAnswers, kMetaAnswers, kDone };

  std::string Ask(const KeyDecoder& decoder, const std::string& questions);

  TerminalKind kind_;
  Stage stage_ = Stage::kStart;
  int answers_wanted_ = 0;
  bool kitty_pushed_ = false;
  bool other_keys_ = false;
  bool meta_escape_set_ = false, alt_escape_set_ = false;
  bool eight_bit_meta_ = false;
};

}  // namespace pc::terminal
