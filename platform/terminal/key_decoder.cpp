// The key decoder: a byte-at-a-time state machine.
//
// Ground bytes are keys (controls, ASCII, UTF-8). ESC starts either a
// sequence (CSI "\e[", SS3 "\eO", Linux console "\e[[") or an Alt key. A CSI
// sequence is read whole (parameters, intermediates, final byte) and then
// decoded in one place; anything it cannot map is swallowed, never handed on
// as stray characters. Modifier parameters are 1 + bits (1 Shift, 2 Alt,
// 4 Ctrl; kitty adds 64 CapsLock, 128 NumLock). "\e[1;nR" is Shift/Ctrl/Alt-F3:
// the front end never asks for a cursor report, so nothing else sends it.
#include "platform/terminal/key_decoder.h"

#include <array>

#include "platform/terminal/cp437.h"

namespace pc::terminal {
namespace {

constexpr size_t kMaxSequence = 32;
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4, kModCapsLock = 64;
// Kitty event types, the sub-field after the modifiers; absent is a press.
constexpr int kEventRepeat = 2, kEventRelease = 3;

// Kitty's private-use key numbers that mean something here.
constexpr uint32_t kKittyCapsLock = 57358;
constexpr uint32_t kKittyKp0 = 57399, kKittyKp9 = 57408;
constexpr uint32_t kKittyKpDecimal = 57409, kKittyKpEnter = 57414, kKittyKpSeparator = 57416;

enum Named : int { kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kF1 };
// F1..F12 are kF1 + 0 .. kF1 + 11.

// PC codes of the named keys: plain, Shift, Ctrl, Alt.
struct KeyRow {
  KeyCode plain, shift, ctrl, alt;
};
constexpr std::array<KeyRow, 22> kKeys = {{
    {key::kUp, key::kUp, key::kCtrlUp, key::kAltUp},
    {key::kDown, key::kDown, key::kCtrlDown, key::kAltDown},
    {key::kLeft, key::kLeft, key::kCtrlLeft, key::kAltLeft},
    {key::kRight, key::kRight, key::kCtrlRight, key::kAltRight},
    {key::kHome, key::kHome, key::kCtrlHome, key::kAltHome},
    {key::kEnd, key::kEnd, key::kCtrlEnd, key::kAltEnd},
    {key::kPgUp, key::kPgUp, key::kCtrlPgUp, key::kAltPgUp},
    {key::kPgDn, key::kPgDn, key::kCtrlPgDn, key::kAltPgDn},
    {key::kIns, key::kIns, key::kCtrlIns, key::kAltIns},
    {key::kDel, key::kDel, key::kCtrlDel, key::kAltDel},
    {key::F(1), key::ShiftF(1), key::CtrlF(1), key::AltF(1)},
    {key::F(2), key::ShiftF(2), key::CtrlF(2), key::AltF(2)},
    {key::F(3), key::ShiftF(3), key::CtrlF(3), key::AltF(3)},
    {key::F(4), key::ShiftF(4), key::CtrlF(4), key::AltF(4)},
    {key::F(5), key::ShiftF(5), key::CtrlF(5), key::AltF(5)},
    {key::F(6), key::ShiftF(6), key::CtrlF(6), key::AltF(6)},
    {key::F(7), key::ShiftF(7), key::CtrlF(7), key::AltF(7)},
    {key::F(8), key::ShiftF(8), key::CtrlF(8), key::AltF(8)},
    {key::F(9), key::ShiftF(9), key::CtrlF(9), key::AltF(9)},
    {key::F(10), key::ShiftF(10), key::CtrlF(10), key::AltF(10)},
    {key::kF11, key::kShiftF11, key::kCtrlF11, key::kAltF11},
    {key::kF12, key::kShiftF12, key::kCtrlF12, key::kAltF12},
}};

KeyCode NamedKey(int named, int mods) {
  const KeyRow& row = kKeys[static_cast<size_t>(named)];
  if (mods & kModAlt) return row.alt;
  if (mods & kModCtrl) return row.ctrl;
  if (mods & kModShift) return row.shift;
  return row.plain;
}

// "\e[n~" numbers; -1 where the number is no key.
int TildeKey(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4: case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: case 12: case 13: case 14: case 15: return kF1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return kF1 + 5 + (n - 17);
    case 23: return kF1 + 10;
    case 24: return kF1 + 11;
    default: return -1;
  }
}

// Letters, arrows and the like by final byte (CSI and SS3 share them).
int FinalKey(uint8_t final_byte) {
  switch (final_byte) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF1 + 1;
    case 'R': return kF1 + 2;
    case 'S': return kF1 + 3;
    default: return -1;
  }
}

// Parameters of a sequence: fields split by ';', sub-fields by ':'.
// A missing number is -1.
using Params = std::vector<std::vector<int>>;

Params ParseParams(const std::string& text) {
  Params params(1, std::vector<int>(1, -1));
  for (char c : text) {
    if (c == ';') {
      params.emplace_back(1, -1);
    } else if (c == ':') {
      params.back().push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& v = params.back().back();
      if (v < 0) v = 0;
      if (v < 10000000) v = v * 10 + (c - '0');
    }
  }
  return params;
}

int Param(const Params& p, size_t field, size_t sub = 0) {
  if (field >= p.size() || sub >= p[field].size()) return -1;
  return p[field][sub];
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, Output& out) {
  if (eight_bit_meta_ && state_ == State::kGround && bytes.size() == 2) {
    const auto lead = static_cast<uint8_t>(bytes[0]), trail = static_cast<uint8_t>(bytes[1]);
    if ((lead == 0xC2 && trail >= 0xA0 && trail <= 0xBF) || (lead == 0xC3 && trail >= 0x80 && trail <= 0xBF)) {
      // U+00A0-U+00FF: the key's ASCII code with the eighth bit set.
      Meta(static_cast<uint8_t>(((lead & 0x1F) << 6) | (trail & 0x3F)), out);
      return;
    }
  }
  for (char c : bytes) Byte(static_cast<uint8_t>(c), out);
}

int KeyDecoder::ModeReport(int mode) const {
  for (const ModeAnswer& answer : mode_answers_) {
    if (answer.mode == mode) return answer.value;
  }
  return -1;
}

void KeyDecoder::Flush(Output& out) {
  switch (state_) {
    case State::kEscape:
      out.keys.push_back(key::kEsc);
      break;
    case State::kCsi:
      // "\e[" and nothing more is Alt-[, which the PC has no code for.
      if (seq_.empty() && !seq_overflow_) {
        out.keys.push_back(key::kEsc);
        out.keys.push_back('[');
      }
      break;
    case State::kSs3:
      if (seq_.empty() && !seq_overflow_) out.keys.push_back(key::Alt('O'));
      break;
    case State::kUtf8:
      if (utf8_seen_ == 0) Meta(utf8_lead_, out);
      break;
    case State::kGround:
    case State::kCsiBracket:
      break;
  }
  state_ = State::kGround;
}

void KeyDecoder::Byte(uint8_t b, Output& out) {
  switch (state_) {
    case State::kGround:
      Ground(b, out);
      return;

    case State::kEscape:
      if (b == '[' || b == 'O') {
        state_ = b == '[' ? State::kCsi : State::kSs3;
        seq_.clear();
        seq_overflow_ = false;
      } else if (b == 0x1B) {
        out.keys.push_back(key::kEsc);  // the first Esc stood alone; the second may start a sequence
      } else if (b >= 0x20 && b < 0x7F) {
        state_ = State::kGround;
        if (KeyCode alt = key::Alt(static_cast<char>(b))) {
          out.keys.push_back(alt);
        } else {
          // No PC code for this Alt key: keep the Esc, it may stop the transmitter.
          out.keys.push_back(key::kEsc);
          out.keys.push_back(b);
        }
      } else {
        out.keys.push_back(key::kEsc);
        state_ = State::kGround;
        Ground(b, out);
      }
      return;

    case State::kCsi:
    case State::kSs3:
      if (state_ == State::kCsi && b == '[' && seq_.empty() && !seq_overflow_) {
        state_ = State::kCsiBracket;
      } else if (b >= 0x20 && b <= 0x3F) {
        if (seq_.size() < kMaxSequence) {
          seq_.push_back(static_cast<char>(b));
        } else {
          seq_overflow_ = true;
        }
      } else if (b >= 0x40 && b <= 0x7E) {
        const bool csi = state_ == State::kCsi;
        state_ = State::kGround;
        if (seq_overflow_) return;
        if (csi) {
          FinishCsi(b, out);
        } else {
          FinishSs3(b, out);
        }
      } else if (b == 0x1B) {
        state_ = State::kEscape;  // a broken sequence; a new one starts
      } else {
        state_ = State::kGround;  // broken by a control or 8-bit byte: swallowed, the byte counts
        Ground(b, out);
      }
      return;

    case State::kCsiBracket:
      state_ = State::kGround;
      if (b >= 'A' && b <= 'E') {
        out.keys.push_back(NamedKey(kF1 + (b - 'A'), 0));
      } else if (b == 0x1B) {
        state_ = State::kEscape;
      } else if (b < 0x20 || b > 0x7E) {
        Ground(b, out);
      }
      return;

    case State::kUtf8:
      if ((b & 0xC0) == 0x80) {
        utf8_code_ = (utf8_code_ << 6) | (b & 0x3Fu);
        ++utf8_seen_;
        if (utf8_seen_ == utf8_needed_) {
          state_ = State::kGround;
          // Overlong forms and surrogates are not characters.
          static constexpr std::array<uint32_t, 4> kMinimum = {0, 0x80, 0x800, 0x10000};
          const uint32_t c = utf8_code_;
          if (c >= kMinimum[static_cast<size_t>(utf8_needed_)] && !(c >= 0xD800 && c <= 0xDFFF)) {
            if (uint8_t ch = UnicodeToCp437(c); ch >= 0x80) out.keys.push_back(ch);
          }
        }
      } else {
        // Not UTF-8 after all: a lone lead byte is 8-bit meta, a cut character is dropped.
        state_ = State::kGround;
        if (utf8_seen_ == 0) Meta(utf8_lead_, out);
        Ground(b, out);
      }
      return;
  }
}

void KeyDecoder::Ground(uint8_t b, Output& out) {
  if (b == 0x1B) {
    state_ = State::kEscape;
  } else if (b == 0x7F || b == 0x08) {
    out.keys.push_back(key::kBackspace);
  } else if (b == 0) {
    // Ctrl-Space / Ctrl-@: no PC key a program here reads.
  } else if (b < 0x80) {
    out.keys.push_back(b);
  } else if (b >= 0xC2 && b <= 0xF4) {
    state_ = State::kUtf8;
    utf8_lead_ = b;
    utf8_needed_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    utf8_code_ = b & (b >= 0xF0 ? 0x07u : b >= 0xE0 ? 0x0Fu : 0x1Fu);
    utf8_seen_ = 0;
  } else {
    Meta(b, out);  // never the start of a UTF-8 character
  }
}

void KeyDecoder::Meta(uint8_t b, Output& out) {
  if (KeyCode alt = key::Alt(static_cast<char>(b & 0x7F))) out.keys.push_back(alt);
}

void KeyDecoder::FinishCsi(uint8_t final_byte, Output& out) {
  if (!seq_.empty() && seq_[0] >= '<' && seq_[0] <= '?') {
    PrivateAnswer(final_byte);
    return;
  }
  for (char c : seq_) {
    if (c < 0x30) return;  // intermediates: no key has them
  }
  const Params p = ParseParams(seq_);
  const int first = Param(p, 0);
  const int mod_param = Param(p, 1);
  const int event = Param(p, 1, 1);
  const int mods = mod_param > 0 ? mod_param - 1 : 0;
  const bool caps_bit = (mods & kModCapsLock) != 0;

  if (final_byte == 'u') {
    if (first <= 0) return;  // no key number: not an event
    kitty_seen_ = true;
    if (first == static_cast<int>(kKittyCapsLock)) {
      CapsLockKey(caps_bit, event, out);
      return;
    }
    NoteEvent(event);
    // Every key event of the protocol carries the locks; no field means none is on.
    OtherKeyLockState(caps_bit, out);
    if (event == kEventRelease) return;
    std::vector<uint32_t> text;
    if (p.size() > 2) {
      for (int c : p[2]) {
        if (c > 0) text.push_back(static_cast<uint32_t>(c));
      }
    }
    CodePointKey(static_cast<uint32_t>(first), mods, text, out);
    return;
  }

  // The legacy forms the protocol keeps for the cursor and function keys.
  KeyCode pc_key = 0;
  if (final_byte == '~') {
    if (first == 27) {  // xterm modifyOtherKeys: "\e[27;mods;code~"
      const int code = Param(p, 2);
      if (code <= 0) return;
      NoteEvent(event);
      LegacyLockState(mod_param, mods, out);
      if (event != kEventRelease) CodePointKey(static_cast<uint32_t>(code), mods, {}, out);
      return;
    }
    if (int named = TildeKey(first); named >= 0) pc_key = NamedKey(named, mods);
  } else if (final_byte == 'Z') {
    if (first <= 1) pc_key = key::kShiftTab;
  } else if (int named = FinalKey(final_byte); named >= 0 && first <= 1) {
    // Arrows, Home/End and F1-F4: the first number is absent or 1 ("\e[1;5D").
    // Anything else with these finals ("\e[12;40R") is not a key.
    pc_key = NamedKey(named, mods);
  }
  if (pc_key == 0) return;
  NoteEvent(event);
  LegacyLockState(mod_param, mods, out);
  if (event != kEventRelease) out.keys.push_back(pc_key);
}

void KeyDecoder::PrivateAnswer(uint8_t final_byte) {
  // Answers, not input: "\e[?flags u" (kitty flags), "\e[?...c" (device
  // attributes), "\e[?mode;value$y" (DECRQM).
  if (seq_[0] != '?') return;
  const Params p = ParseParams(seq_.substr(1));
  if (final_byte == 'u') {
    kitty_seen_ = true;
    // With event types on, every release is reported.
    if (Param(p, 0) > 0 && (Param(p, 0) & 2)) releases_reported_ = true;
  } else if (final_byte == 'c') {
    ++device_attributes_seen_;
  } else if (final_byte == 'y' && seq_.back() == '$') {
    const int mode = Param(p, 0), value = Param(p, 1);
    if (mode < 0 || value < 0) return;
    for (ModeAnswer& answer : mode_answers_) {
      if (answer.mode == mode) {
        answer.value = value;
        return;
      }
    }
    if (mode_answers_.size() < 8) mode_answers_.push_back({mode, value});
  }
}

void KeyDecoder::NoteEvent(int event) {
  if (event == kEventRelease) releases_reported_ = true;
}

void KeyDecoder::LegacyLockState(int mod_param, int mods, Output& out) {
  // Only a terminal that speaks the protocol puts locks in these modifiers
  // (and then leaves the field out when none is on); lock bits alone also tell it.
  if (kitty_seen_ || (mod_param > 0 && mods > 0x3F)) OtherKeyLockState((mods & kModCapsLock) != 0, out);
}

// The lock bit of any other key is the final word on the lock, except while
// the lock key is down: a key released then (fast typing rolls over) shows
// the lock as the terminal's keyboard state has it at that moment, which
// under X still has the lock on until the unlocking key is let go.
void KeyDecoder::OtherKeyLockState(bool on, Output& out) {
  if (lock_key_down_) {
    out.caps_lock = caps_lock_ ? 1 : 0;
    return;
  }
  ReportCapsLock(on, out);
}

void KeyDecoder::ReportCapsLock(bool on, Output& out) {
  caps_lock_ = on;
  out.caps_lock = on ? 1 : 0;
}

void KeyDecoder::CapsLockKey(bool caps_bit, int event, Output& out) {
  out.caps_key = true;
  // The lock bits of the lock key's own events are not alike across
  // terminals: some show the lock as it was before each event, others as it
  // becomes, and under X the unlocking happens at the release, so kitty
  // reports the unlocking key's press and release both with the lock on. A
  // press therefore toggles the state decided so far, and is right in every
  // one of these orders. A release that shows the lock off is right in all of
  // them too, and mends a wrong toggle (a lock already on at start); one that
  // shows it on proves nothing. Repeats change nothing.
  if (event == kEventRelease) {
    releases_reported_ = true;
    lock_key_down_ = false;
    if (caps_bit) {
      out.caps_lock = caps_lock_ ? 1 : 0;
    } else {
      ReportCapsLock(false, out);
    }
  } else if (event == kEventRepeat) {
    out.caps_lock = caps_lock_ ? 1 : 0;
  } else {
    lock_key_down_ = releases_reported_;
    ReportCapsLock(!caps_lock_, out);
  }
}

void KeyDecoder::FinishSs3(uint8_t final_byte, Output& out) {
  // Old xterms put the modifier right after the O: "\eO5P".
  const Params p = ParseParams(seq_);
  const int mod_param = Param(p, p.size() > 1 ? 1 : 0);
  const int mods = mod_param > 0 ? mod_param - 1 : 0;
  if (int named = FinalKey(final_byte); named >= 0) {
    out.keys.push_back(NamedKey(named, mods));
    return;
  }
  // The application keypad.
  if (final_byte == 'M') {
    out.keys.push_back(key::kEnter);
  } else if (final_byte >= 'p' && final_byte <= 'y') {
    out.keys.push_back(static_cast<KeyCode>('0' + (final_byte - 'p')));
  } else {
    static constexpr std::string_view kFinals = "jklmnoX";
    static constexpr std::string_view kChars = "*+,-./=";
    if (size_t at = kFinals.find(static_cast<char>(final_byte)); at != std::string_view::npos) {
      out.keys.push_back(static_cast<uint8_t>(kChars[at]));
    }
  }
}

void KeyDecoder::CodePointKey(uint32_t code, int mods, const std::vector<uint32_t>& text, Output& out) {
  const bool alt = mods & kModAlt, ctrl = mods & kModCtrl, shift = mods & kModShift;
  const bool caps = mods & kModCapsLock;
  switch (code) {
    case 27: out.keys.push_back(key::kEsc); return;
    case 13: out.keys.push_back(ctrl ? key::kCtrlEnter : key::kEnter); return;
    case 9: out.keys.push_back(shift ? key::kShiftTab : key::kTab); return;
    case 8: case 127: out.keys.push_back(key::kBackspace); return;
    case kKittyKpEnter: out.keys.push_back(ctrl ? key::kCtrlEnter : key::kEnter); return;
    default: break;
  }
  if (code >= kKittyKp0 && code <= kKittyKp9) code = '0' + (code - kKittyKp0);
  if (code >= kKittyKpDecimal && code <= kKittyKpSeparator) {
    // Decimal, divide, multiply, subtract, add, (enter, above), equal, separator.
    static constexpr std::string_view kKeypadText = "./*-+\r=,";
    code = static_cast<uint8_t>(kKeypadText[code - kKittyKpDecimal]);
  }
  if (code >= 57417 && code <= 57426) {
    static constexpr std::array<int, 10> kKeypad = {kLeft, kRight, kUp, kDown, kPgUp, kPgDn, kHome, kEnd, kIns, kDel};
    out.keys.push_back(NamedKey(kKeypad[code - 57417], mods));
    return;
  }
  if (code == 0 || code >= 57344) return;  // other functional keys, modifiers alone, media keys

  if (code < 0x80) {
    const char c = static_cast<char>(code);
    if (alt) {
      if (KeyCode alt = key::Alt(c)) out.keys.push_back(alt);
      return;
    }
    if (ctrl) {
      if (IsLetter(c)) {
        out.keys.push_back(static_cast<KeyCode>(c & 0x1F));
      } else if (c == '[' || c == '\\' || c == ']') {
        out.keys.push_back(static_cast<KeyCode>(c & 0x1F));
      }
      return;
    }
  } else if (alt || ctrl) {
    return;
  }
  // A text key: the text the terminal sent (shifted symbols, other layouts,
  // dead keys) wins over our guess from Shift and CapsLock.
  if (!text.empty()) {
    for (uint32_t c : text) {
      if (uint8_t ch = UnicodeToCp437(c); ch >= 0x20) out.keys.push_back(ch);
    }
    return;
  }
  uint32_t shown = code;
  if (shift != caps && code >= 'a' && code <= 'z') shown = code - 32;
  if (uint8_t ch = UnicodeToCp437(shown); ch >= 0x20) out.keys.push_back(ch);
}

}  // namespace pc::terminal
