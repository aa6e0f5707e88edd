// Code page 437 and Unicode, both ways: the renderer shows every one of the
// 256 characters (the control-range glyphs too), the key decoder turns typed
// UTF-8 back into the byte the program expects.
#pragma once

#include <cstdint>
#include <string>

namespace pc::terminal {

char32_t Cp437ToUnicode(uint8_t ch);
// Appends the UTF-8 form of a code page 437 character.
void AppendCp437AsUtf8(uint8_t ch, std::string& out);
// A typed code point as a code page 437 byte, 0 when it has none. Code points
// below 128 are ASCII; the glyphs of the control range are not typed keys.
uint8_t UnicodeToCp437(char32_t code_point);

}  // namespace pc::terminal
