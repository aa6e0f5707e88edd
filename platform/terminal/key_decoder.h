// From terminal bytes to PC keys.
//
// A pure, incremental decoder: bytes go in as they are read (a sequence may
// be split over reads), PC key codes come out (a character, or scan code *
// 256). It knows the xterm CSI/SS3 forms with modifier parameters, the
// VT220 and Linux console forms, ESC-prefixed Alt keys, the kitty keyboard
// protocol (CSI u, lock state in the modifiers), UTF-8 text (turned into code
// page 437) and 8-bit meta where it cannot be UTF-8 (or, once the front end
// knows the terminal sends it, where it is a Latin-1 character alone). It also
// takes the terminal's answers to the front end's queries. A lone Esc cannot be told
// from the start of a sequence until time passes: the front end calls Flush
// when no byte followed within kEscTimeoutMs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace pc::terminal {

class KeyDecoder {
 public:
  static constexpr int kEscTimeoutMs = 25;

  struct Output {
    std::vector<KeyCode> keys;
    int caps_lock = -1;  // -1 no report, 0 off, 1 on; the last report wins
    bool caps_key = false;  // a report came with the CapsLock key itself
  };

  void Feed(std::string_view bytes, Output& out);
  // Resolves what is held: a lone Esc, an Alt-prefix without its key, a
  // partial UTF-8 character (8-bit meta or dropped), a cut-off sequence.
  void Flush(Output& out);
  // Bytes are held waiting for more; the front end must call Flush when the
  // timeout passes without input.
  bool Pending() const { return state_ != State::kGround; }
  // A kitty report or answer has been seen: the terminal speaks the protocol.
  bool KittySeen() const { return kitty_seen_; }
  // Answers to primary device attributes seen so far. Every terminal answers
  // that query, so the front end asks it last and stops waiting at it.
  int DeviceAttributesSeen() const { return device_attributes_seen_; }
  // The terminal's last answer about a private mode (DECRQM): -1 none yet,
  // else 0 unknown mode, 1 set, 2 reset, 3 always set, 4 always reset.
  int ModeReport(int mode) const;
  // The terminal sends Alt as 8-bit meta in UTF-8: a character U+00A0-U+00FF
  // that is the whole of one read is Alt with its code point - 0x80. Within a
  // longer read (pasted text) it stays a character.
  void SetEightBitMeta(bool on) { eight_bit_meta_ = on; }

 private:
  enum class State { kGround, kEscape, kCsi, kCsiBracket, kSs3, kUtf8 };

  void Byte(uint8_t b, Output& out);
  void Ground(uint8_t b, Output& out);
  void FinishCsi(uint8_t final_byte, Output& out);
  void FinishSs3(uint8_t final_byte, Output& out);
  void CodePointKey(uint32_t code, int mods, const std::vector<uint32_t>& text, Output& out);
  void PrivateAnswer(uint8_t final_byte);
  void NoteEvent(int event);
  void CapsLockKey(bool caps_bit, int event, Output& out);
  void LegacyLockState(int mod_param, int mods, Output& out);
  void OtherKeyLockState(bool on, Output& out);
  void ReportCapsLock(bool on, Output& out);
  void Meta(uint8_t b, Output& out);

  State state_ = State::kGround;
  // Parameter and intermediate bytes of the sequence being read; a runaway
  // sequence is still consumed to its final byte but no longer stored.
  std::string seq_;
  bool seq_overflow_ = false;
  // UTF-8 being assembled.
  uint8_t utf8_lead_ = 0;
  uint32_t utf8_code_ = 0;
  int utf8_needed_ = 0;
  int utf8_seen_ = 0;
  // Lock state as decided, for the CapsLock key's toggle.
  bool caps_lock_ = false;
  // The CapsLock key is down. Only tracked once the terminal is known to
  // report releases, which end it.
  bool lock_key_down_ = false;
  bool releases_reported_ = false;
  bool kitty_seen_ = false;
  bool eight_bit_meta_ = false;
  int device_attributes_seen_ = 0;
  struct ModeAnswer {
    int mode, value;
  };
  std::vector<ModeAnswer> mode_answers_;
};

}  // namespace pc::terminal
