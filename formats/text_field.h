// Length-prefixed texts inside fixed records: one length byte, then at most N
// characters (code page 437). Bytes after the length are undefined and never
// read. A length byte read from a file may be anything: it is clamped to the
// field, so no read ever runs past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

template <size_t N>
struct TextField {
  static_assert(N >= 1 && N <= 255, "a text field holds 1..255 characters");
  uint8_t length;
  char chars[N];

  static constexpr size_t kMax = N;

  size_t Length() const { return length > N ? N : length; }
  std::string Get() const { return std::string(chars, Length()); }
  // Assigning a longer text cuts it.
  void Set(const std::string& text) {
    size_t n = text.size() > N ? N : text.size();
    for (size_t i = 0; i < n; ++i) chars[i] = text[i];
    length = static_cast<uint8_t>(n);
  }
  bool Empty() const { return Length() == 0; }
  char At(size_t i) const { return i < Length() ? chars[i] : '\0'; }  // 0-based
};
static_assert(sizeof(TextField<4>) == 5, "text fields are packed: length byte plus characters");

// A signed 16-bit number inside a record, as the PC stores it: low byte first.
inline int16_t GetInt16Le(const uint8_t (&bytes)[2]) { return static_cast<int16_t>(bytes[0] | (bytes[1] << 8)); }
inline void SetInt16Le(uint8_t (&bytes)[2], int16_t value) {
  auto u = static_cast<uint16_t>(value);
  bytes[0] = static_cast<uint8_t>(u & 0xFF);
  bytes[1] = static_cast<uint8_t>(u >> 8);
}
