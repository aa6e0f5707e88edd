// Text, number, clock and hardware-query utilities. They hold no state.
//
// The clock texts are taken from the platform clock (UTC plus the program's
// offset), not from the BIOS tick count: dividing the tick count by 65535 an
// hour and 1092 a minute shows minute 60 near the end of every hour and hour
// 24 near midnight. TicksToHoursMinutes keeps its divisors because it turns
// the stored operating-time counter into the figures the reports have always
// shown.
#include "tui/utils.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/pc.h"

namespace {

// Two digits are a minimum: 7 gives "07", 123 stays "123".
std::string TwoDigits(long value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02ld", value);
  return buffer;
}

// Text that is too long is returned whole, never cut. The early return also keeps the unsigned
// subtraction below from wrapping.
std::string LeftPad(const std::string& text, int width) {
  if (static_cast<int>(text.size()) >= width) return text;
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

}  // namespace

std::string UpperCase(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string RemoveChar(const std::string& text, char ch) {
  std::string out;
  for (char c : text)
    if (c != ch) out.push_back(c);
  return out;
}

// The result never exceeds 35 characters, whatever the width. A text longer than width but within
// 35 is not shortened: "ABCDE" with width 3 stays as it is.
std::string PadRight(const std::string& text, int width) {
  std::string out = text.substr(0, 35);
  if (width > 35) width = 35;
  if (static_cast<int>(out.size()) < width) out.append(static_cast<size_t>(width) - out.size(), ' ');
  return out;
}

// Keeps four characters and leaves the first alone even if blank: "1  5" becomes "1005", "  7"
// becomes " 07".
std::string ZeroFill(const std::string& text) {
  std::string out = text.substr(0, 4);
  for (size_t i = 1; i < out.size(); ++i)
    if (out[i] == ' ') out[i] = '0';
  return out;
}

// Only the second and third characters are filled, so "1   " becomes "100 " with its last blank
// kept.
std::string ZeroFill23(const std::string& text) {
  std::string out = text.substr(0, 4);
  for (size_t i = 1; i < out.size() && i <= 2; ++i)
    if (out[i] == ' ') out[i] = '0';
  return out;
}

std::string LocatorDashed(const std::string& locator) {
  // The test on at is needed because substr throws when it starts beyond the end. A short locator
  // keeps both dashes: "AB12" gives "AB-12-".
  auto part = [&](size_t at) { return at < locator.size() ? locator.substr(at, 2) : std::string(); };
  return part(0) + "-" + part(2) + "-" + part(4);
}

std::string HexByte(uint8_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  return std::string{kDigits[value >> 4], kDigits[value & 0x0F]};
}

// No leading zeros are written, so 0x1A3 gives "1A3" and zero gives an empty string.
std::string HexText(uint32_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (; value != 0; value >>= 4) out.insert(out.begin(), kDigits[value & 0x0F]);
  return out;
}

// Judges the first 12 characters only. The dot is among the forbidden ones, so a name must come
// without its extension.
bool ValidName(const std::string& text) {
  static const std::string kForbidden = " ()*+,./:;<=>?[\\]\"|";
  if (text.empty()) return false;
  std::string looked_at = text.substr(0, 12);
  // Control characters and DEL are no part of a file name either.
  for (char c : looked_at) {
    // The cast keeps bytes above 127 from counting as negative where char is signed, which would
    // reject them as control characters.
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  }
  return looked_at.find_first_of(kForbidden) == std::string::npos;
}

std::string RealToStr(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  double scale = std::pow(10.0, decimals);
  double scaled = std::round(value * scale);  // half away from zero
  // Infinities, NaN and values too large for long long must leave here, since converting them
  // below would be undefined.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e18) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return LeftPad(buffer, width);
  }
  auto units = static_cast<long long>(scaled);
  // The sign comes from the rounded number, so -0.001 with 2 decimals gives "0.00" without a
  // minus.
  bool negative = units < 0;
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(units)
                                          : static_cast<unsigned long long>(units);
  std::string digits = std::to_string(magnitude);
  if (decimals > 0) {
    // Zeros ensure a digit before the point: 5 with 2 decimals grows to "005" and then "0.05".
    if (static_cast<int>(digits.size()) <= decimals)
      digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
  }
  return LeftPad((negative ? "-" : "") + digits, width);
}

// Takes an optional sign and digits, no blanks. On failure value is left untouched.
bool StrToInt(const std::string& text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int64_t result = 0;
  // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    result = result * 10 + (text[i] - '0');
    // Tested after each digit, so even a very long text can't overflow the 64-bit result.
    if (result > limit) return false;
  }
  value = static_cast<int32_t>(negative ? -result : result);
  return true;
}

std::string DateText() {
  pc::DateTime now = pc::Now();
  return TwoDigits(now.day) + TwoDigits(now.month) + TwoDigits(now.year % 100);
}

std::string TimeHHMM() {
  pc::DateTime now = pc::Now();
  return TwoDigits(now.hour) + TwoDigits(now.minute);
}

std::string TimeHHMMSS() {
  // The clock is read once, so the three figures belong to the same moment.
  pc::DateTime now = pc::Now();
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
}

void TicksToHoursMinutes(int32_t ticks, std::string& hours, std::string& minutes) {
  hours = TwoDigits(ticks / 65535);
  // The remainder is at most 65534, and 65534 / 1094 is 59, so minute 60 can't appear. 100000
  // ticks give "01" and "31".
  minutes = TwoDigits((ticks % 65535) / 1094);
}

void DelayMs(uint32_t ms) { pc::DelayMs(ms); }

// The count sits in bits 1 to 3 of the equipment word's high byte.
int SerialPortCount() { return (pc::BdaPeek(pc::kBdaEquipment + 1) >> 1) & 0x07; }

// Ports count from 1 and each base takes two bytes, so port 3 is read at offset 4. Other numbers
// give 0.
uint16_t SerialPortBase(int n) {
  if (n < 1 || n > 4) return 0;
  return pc::BdaPeekWord(pc::kBdaSerialBases + 2 * (n - 1));
}

int ParallelPortCount() { return (pc::BdaPeek(pc::kBdaEquipment + 1) >> 6) & 0x03; }

uint16_t ParallelPortBase(int n) {
  if (n < 1 || n > 3) return 0;
  return pc::BdaPeekWord(pc::kBdaParallelBases + 2 * (n - 1));
}

// Bit numbers outside 0..31 name no bit: tests are false, values unchanged.
bool TestBit(uint32_t value, int n) { return n >= 0 && n < 32 && ((value >> n) & 1U) != 0; }
int BitValue(uint32_t value, int n) { return TestBit(value, n) ? 1 : 0; }
// The range is tested before the shift because shifting by a negative count or by 32 and more is
// undefined. Setting bit 3 of 1 gives 9.
uint32_t SetBit(uint32_t value, int n) { return (n >= 0 && n < 32) ? (value | (1U << n)) : value; }
uint32_t ClearBit(uint32_t value, int n) { return (n >= 0 && n < 32) ? (value & ~(1U << n)) : value; }
