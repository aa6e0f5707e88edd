// The start-up conversation. Only what a terminal answered is turned on:
// kitty, for one, logs every sequence it does not know (xterm's extended keys
// and Alt modes among them) as an error.
#include "platform/terminal/terminal_modes.h"

namespace pc::terminal {
namespace {

// xterm's "Meta sends Esc" and "Alt sends Esc".
constexpr int kMetaSendsEscape = 1036, kAltSendsEscape = 1039;
// DECRQM answers.
constexpr int kModeSet = 1, kModeReset = 2, kModeAlwaysSet = 3, kModeAlwaysReset = 4;

bool On(int answer) { return answer == kModeSet || answer == kModeAlwaysSet; }

constexpr const char kAskAltModes[] = "\x1b[?1036$p\x1b[?1039$p";
constexpr const char kAskDeviceAttributes[] = "\x1b[c";

}  // namespace

std::string ModeNegotiation::Ask(const KeyDecoder& decoder, const std::string& questions) {
  answers_wanted_ = decoder.DeviceAttributesSeen() + 1;
  return questions + kAskDeviceAttributes;
}

std::string ModeNegotiation::Enter(const KeyDecoder& decoder) {
  // The alternate screen, autowrap off (writing column 80 must not scroll),
  // the cursor hidden until the first frame places it.
  std::string out = kind_.linux_console ? "" : "\x1b[?1049h";
  out += "\x1b[?7l\x1b[?25l";
  if (kind_.linux_console) {
    stage_ = Stage::kDone;
    return out;
  }
  stage_ = Stage::kFirstAnswers;
  return out + Ask(decoder, std::string("\x1b[?u") + kAskAltModes);
}

std::string ModeNegotiation::Next(const KeyDecoder& decoder) {
  if (stage_ == Stage::kMetaAnswers) {
    // Asked for and still off: Alt arrives as 8-bit meta.
    eight_bit_meta_ = !On(decoder.ModeReport(kMetaSendsEscape)) && !On(decoder.ModeReport(kAltSendsEscape));
    stage_ = Stage::kDone;
    return "";
  }
  if (stage_ != Stage::kFirstAnswers) {
    stage_ = Stage::kDone;
    return "";
  }
  stage_ = Stage::kDone;
  if (decoder.KittySeen()) {
    // Flags 27: disambiguate (1), event types (2), every key as an escape
    // code (8) and its text (16). With 8 the CapsLock key itself arrives and
    // every key carries the lock state; with 2 releases come, which the
    // decoder needs to tell when the lock key is down; 16 gives shifted
    // symbols and other layouts their characters. Asked again, so that the
    // decoder sees the flags took.
    kitty_pushed_ = true;
    return "\x1b[>27u\x1b[?u";
  }
  // Extended keys, for Ctrl-Enter (xterm, tmux).
  other_keys_ = true;
  std::string out = "\x1b[>4;1m";
  const int meta = decoder.ModeReport(kMetaSendsEscape), alt = decoder.ModeReport(kAltSendsEscape);
  if (On(meta) || On(alt)) return out;
  if (meta == kModeReset) {
    out += "\x1b[?1036h";
    meta_escape_set_ = true;
  }
  if (alt == kModeReset) {
    out += "\x1b[?1039h";
    alt_escape_set_ = true;
  }
  if (meta_escape_set_ || alt_escape_set_) {
    stage_ = Stage::kMetaAnswers;
    return out + Ask(decoder, kAskAltModes);
  }
  // Known and fixed off: nothing to ask for.
  eight_bit_meta_ = meta == kModeAlwaysReset || alt == kModeAlwaysReset;
  return out;
}

std::string ModeNegotiation::Leave() const {
  std::string out;
  if (kitty_pushed_) out += "\x1b[<u";
  if (other_keys_) out += "\x1b[>4;0m";
  if (meta_escape_set_) out += "\x1b[?1036l";
  if (alt_escape_set_) out += "\x1b[?1039l";
  out += "\x1b[0m";
  if (kind_.linux_console) {
    // No alternate screen to leave: the screen is cleared instead.
    out += "\x1b[?0c\x1b[?25h\x1b[?7h\x1b[2J\x1b[H";
  } else {
    out += "\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l";
  }
  return out;
}

}  // namespace pc::terminal
