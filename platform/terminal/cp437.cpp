// The code page 437 glyph table. 0 is shown as a blank (the PC shows nothing
// there), 255 as a no-break space.
#include "platform/terminal/cp437.h"

#include <array>

namespace pc::terminal {
namespace {

constexpr std::array<char32_t, 32> kLowGlyphs = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};

// Indexed by byte minus 128 and searched the other way by UnicodeToCp437, so an entry's position
// is its code in both directions: é at index 2 is byte 130.
constexpr std::array<char32_t, 128> kHighGlyphs = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0'};

}  // namespace

char32_t Cp437ToUnicode(uint8_t ch) {
  if (ch < 32) return kLowGlyphs[ch];
  // 127 belongs to neither table and must be caught before the ASCII pass-through, which would
  // return the DEL control instead of a glyph.
  if (ch == 127) return U'⌂';
  if (ch < 128) return ch;
  return kHighGlyphs[ch - 128];
}

void AppendCp437AsUtf8(uint8_t ch, std::string& out) {
  const char32_t c = Cp437ToUnicode(ch);
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Five high bits, then six low ones: é, U+00E9, gives C3 A9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Three bytes are enough because every glyph above lies below U+10000; █, U+2588, gives E2 96
    // 88.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

uint8_t UnicodeToCp437(char32_t code_point) {
  if (code_point < 0x80) return static_cast<uint8_t>(code_point);
  // Only the upper half is searched, by exact match, so ☺ and ⌂ both end in 0.
  for (int i = 0; i < 128; ++i) {
    if (kHighGlyphs[i] == code_point) return static_cast<uint8_t>(128 + i);
  }
  // U+0000 also yields 0, through the ASCII return.
  return 0;
}

}  // namespace pc::terminal
