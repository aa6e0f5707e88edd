// Text, number, clock and BIOS-table utilities.
#include "tui/utils.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/harness.h"

namespace {

using pc::harness::Harness;
using pc::harness::HarnessOptions;

TEST(TextUtils, CaseAndCharacters) {
  EXPECT_EQ(UpperCase("dl1abc/p \x84 09"), "DL1ABC/P \x84 09");  // "ä" (132) stays
  EXPECT_EQ(RemoveChar("G-4-ABC-", '-'), "G4ABC");
  EXPECT_EQ(RemoveChar("", '-'), "");
  // The width is a minimum, so a text longer than it is not cut to it: ABCDEF stays whole at width
  // 3. Separate from that is a limit of 35 characters, which holds when a width of 50 is asked
  // for.
  EXPECT_EQ(PadRight("AB", 5), "AB   ");
  EXPECT_EQ(PadRight("ABCDEF", 3), "ABCDEF");
  EXPECT_EQ(PadRight(std::string(40, 'x'), 50), std::string(35, 'x'));
  EXPECT_EQ(PadRight("A", 50), "A" + std::string(34, ' '));
  // Six characters are used, in pairs; what follows them is dropped.
  EXPECT_EQ(LocatorDashed("JO62QM"), "JO-62-QM");
  EXPECT_EQ(LocatorDashed("JO62QMXX"), "JO-62-QM");
}

TEST(TextUtils, ZeroFill) {
  struct Case {
    std::string in, fill, fill23;
  };
  // The first character keeps its blank and later blanks become zeros, also behind a digit: " 1 "
  // gives " 10". ZeroFill23 fills only the second and third character, so "1 2 " becomes "102 "
  // there and "1020" with ZeroFill.
  const Case cases[] = {
      {"  7", " 07", " 07"},     {" 1 ", " 10", " 10"},     {"   7", " 007", " 007"},
      {"1 2 ", "1020", "102 "},  {" ", " ", " "},           {"", "", ""},
      {"  1234", " 012", " 012"},  // at most four characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZeroFill(c.in), c.fill) << '"' << c.in << '"';
    EXPECT_EQ(ZeroFill23(c.in), c.fill23) << '"' << c.in << '"';
  }
}

TEST(TextUtils, Hex) {
  EXPECT_EQ(HexByte(0), "00");
  EXPECT_EQ(HexByte(0x0A), "0A");
  EXPECT_EQ(HexByte(0xFF), "FF");
  // HexText writes no leading zeros, so 0 leaves an empty text, whereas HexByte keeps two digits.
  EXPECT_EQ(HexText(0), "");
  EXPECT_EQ(HexText(255), "FF");
  EXPECT_EQ(HexText(0x1000), "1000");
  EXPECT_EQ(HexText(0xDEADBEEF), "DEADBEEF");
}

TEST(TextUtils, ValidName) {
  for (const char* good : {"CONTEST-1", "TEST", "A", "X_Y", "ABCDEFGHIJKL"}) EXPECT_TRUE(ValidName(good)) << good;
  for (const char* bad : {"", "MY.LOG", "MY LOG", " ", "A(B", "A)", "*", "A+", "A,B", "A/B", "A:B", "A;B",
                          "A<B", "A=B", "A>B", "A?", "A[", "A\\B", "A]", "A\tB", "A\n", "\x7F", "A\x01",
                          "A|B", "A\"B"})
    EXPECT_FALSE(ValidName(bad)) << bad;
  // Only the first 12 characters are looked at.
  EXPECT_TRUE(ValidName("ABCDEFGHIJKL.PAR"));
}

TEST(NumberUtils, RealToStrRoundsHalfAwayFromZero) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  };
  // 2.5, -2.5 and 1.25 are exact in binary and so are real ties; rounding half to even would give
  // 2, -2 and 1.2 instead of 3, -3 and 1.3. The width is a minimum too: 123456789 at width 3 keeps
  // all its digits.
  const Case cases[] = {
      {12345.0, 8, 0, "   12345"}, {2.5, 3, 0, "  3"},     {3.5, 1, 0, "4"},      {-2.5, 4, 0, "  -3"},
      {0.4, 2, 0, " 0"},          {1.25, 6, 1, "   1.3"}, {3.14159, 0, 2, "3.14"}, {0.05, 4, 2, "0.05"},
      {-0.5, 5, 1, " -0.5"},      {123456789.0, 3, 0, "123456789"},            {1e6 / 1000.0, 8, 0, "    1000"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealToStr(c.value, c.width, c.decimals), c.text) << c.value;
}

TEST(NumberUtils, StrToInt) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  const Case cases[] = {
      {"0", true, 0},           {"42", true, 42},           {"-17", true, -17},
      {"+5", true, 5},          {"007", true, 7},           {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},                     {"2147483648", false, 0},
      {"-2147483649", false, 0}, {"99999999999999999999", false, 0},
      {"", false, 0},           {"-", false, 0},            {"+", false, 0},
      {" 5", false, 0},         {"5 ", false, 0},           {"12a", false, 0},
      {"1.5", false, 0},        {"--1", false, 0},
  };
  for (const Case& c : cases) {
    // A value that no case expects. It has to survive a failed conversion, so a caller's variable
    // keeps what it held when the text is empty, has blanks or other characters, or lies outside
    // 32 bits.
    int32_t value = 12345;
    EXPECT_EQ(StrToInt(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 12345) << c.text;
  }
}

TEST(BitUtils, Bits) {
  EXPECT_TRUE(TestBit(0x80000000u, 31));
  EXPECT_FALSE(TestBit(0x80000000u, 30));
  EXPECT_EQ(BitValue(5, 0), 1);
  EXPECT_EQ(BitValue(5, 1), 0);
  EXPECT_EQ(SetBit(0, 31), 0x80000000u);
  EXPECT_EQ(SetBit(1, 0), 1u);
  EXPECT_EQ(ClearBit(0xFFFFFFFFu, 4), 0xFFFFFFEFu);
  // No such bit: nothing changes.
  EXPECT_FALSE(TestBit(0xFFFFFFFFu, 32));
  // Bits run from 0 to 31. C++ leaves a shift of a 32-bit value by 32 or more, or by a negative
  // count, undefined, so these results cannot be left to the shift itself.
  EXPECT_FALSE(TestBit(0xFFFFFFFFu, -1));
  EXPECT_EQ(SetBit(7, 40), 7u);
  EXPECT_EQ(ClearBit(7, -3), 7u);
}

TEST(TimeUtils, TicksToHoursMinutesKeepsItsDivisors) {
  struct Case {
    int32_t ticks;
    const char *hours, *minutes;
  };
  // An hour counts as 65535 ticks and a minute as 1094. Since 60 * 1094 = 65640 is more than an
  // hour, the minutes cannot reach 60: 65534 ticks give 59. Hours are not wrapped at 24 and grow
  // to three digits, as 120 shows.
  const Case cases[] = {{0, "00", "00"},        {1093, "00", "00"},        {1094, "00", "01"},
                        {65534, "00", "59"},    {65535, "01", "00"},       {65535 * 3 + 1094 * 7, "03", "07"},
                        {65535 * 120, "120", "00"}};
  for (const Case& c : cases) {
    std::string hours, minutes;
    TicksToHoursMinutes(c.ticks, hours, minutes);
    EXPECT_EQ(hours, c.hours) << c.ticks;
    EXPECT_EQ(minutes, c.minutes) << c.ticks;
  }
}

// The clock texts as the program sees them at a virtual time.
struct ClockTexts {
  std::string date, hhmm, hhmmss;
};

ClockTexts ReadClock(const pc::DateTime& start, uint64_t advance_ms) {
  HarnessOptions options;
  options.start = start;
  Harness h(options);
  ClockTexts texts;
  h.Start(
      [&](int, char**) {
        // The delay runs inside the program and passes in virtual time, so the test need not
        // advance the clock. The program reads no key and has ended when Start returns, which
        // makes texts complete before it is returned.
        DelayMs(static_cast<uint32_t>(advance_ms));
        texts = {DateText(), TimeHHMM(), TimeHHMMSS()};
        return 0;
      },
      {"t"});
  EXPECT_FALSE(h.Running());
  return texts;
}

TEST(TimeUtils, ClockTextsFollowTheProgramClock) {
  ClockTexts at_start = ReadClock(HarnessOptions{}.start, 0);
  // Day, month and two digits of the year, without separators.
  EXPECT_EQ(at_start.date, "231226");
  EXPECT_EQ(at_start.hhmm, "1405");
  EXPECT_EQ(at_start.hhmmss, "14:05:00");

  ClockTexts later = ReadClock(HarnessOptions{}.start, 59 * 1000 + 500);
  // 59.5 seconds after the start the text still says 59: fractions are cut off, not rounded.
  EXPECT_EQ(later.hhmmss, "14:05:59");

  // The end of an hour and of a day roll over cleanly: no minute 60, no hour 24.
  ClockTexts hour_end = ReadClock({2026, 12, 23, 14, 59, 59, 0}, 0);
  EXPECT_EQ(hour_end.hhmm, "1459");
  EXPECT_EQ(hour_end.hhmmss, "14:59:59");
  // The last field is in hundredths: 59.50 seconds plus 600 ms is 60.1, which carries through
  // minute, hour, day, month and year at once.
  ClockTexts midnight = ReadClock({2026, 12, 31, 23, 59, 59, 50}, 600);
  EXPECT_EQ(midnight.date, "010127");
  EXPECT_EQ(midnight.hhmm, "0000");
  EXPECT_EQ(midnight.hhmmss, "00:00:00");
  ClockTexts early = ReadClock({2027, 3, 5, 3, 7, 9, 0}, 0);
  EXPECT_EQ(early.date, "050327");
  EXPECT_EQ(early.hhmm, "0307");
  EXPECT_EQ(early.hhmmss, "03:07:09");
}

TEST(HardwareUtils, PortTablesComeFromTheBiosDataArea) {
  struct Seen {
    // Starting at -1 makes a count of 0 a real answer from the program and not a value that was
    // never set.
    int serial_count = -1, parallel_count = -1;
    // One element more than the four serial and three parallel ports, so that index n is port n
    // and element 0 holds the answer for port 0.
    uint16_t serial[5] = {}, parallel[4] = {};
  };
  auto read = [](HarnessOptions options) {
    Harness h(options);
    Seen seen;
    h.Start(
        [&](int, char**) {
          seen.serial_count = SerialPortCount();
          seen.parallel_count = ParallelPortCount();
          // Asks beyond the ports that exist as well: a number without a port has to give base 0,
          // as port 3 does when there are two.
          for (int n = 0; n <= 4; ++n) seen.serial[n] = SerialPortBase(n);
          for (int n = 0; n <= 3; ++n) seen.parallel[n] = ParallelPortBase(n);
          return 0;
        },
        {"t"});
    return seen;
  };

  Seen standard = read(HarnessOptions{});
  EXPECT_EQ(standard.serial_count, 2);
  EXPECT_EQ(standard.serial[1], 0x3F8);
  EXPECT_EQ(standard.serial[2], 0x2F8);
  EXPECT_EQ(standard.serial[3], 0);
  EXPECT_EQ(standard.serial[0], 0);  // no port 0
  EXPECT_EQ(standard.parallel_count, 1);
  EXPECT_EQ(standard.parallel[1], 0x378);
  EXPECT_EQ(standard.parallel[2], 0);

  HarnessOptions many;
  many.serial_bases = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  many.parallel_bases = {0x378, 0x278, 0x3BC};
  Seen full = read(many);
  EXPECT_EQ(full.serial_count, 4);
  EXPECT_EQ(full.serial[4], 0x2E8);
  EXPECT_EQ(full.parallel_count, 3);
  EXPECT_EQ(full.parallel[3], 0x3BC);

  // Both lists are emptied explicitly, because the default options come with two serial ports and
  // one parallel port.
  HarnessOptions none;
  none.serial_bases = {};
  none.parallel_bases = {};
  Seen bare = read(none);
  EXPECT_EQ(bare.serial_count, 0);
  EXPECT_EQ(bare.parallel_count, 0);
  EXPECT_EQ(bare.serial[1], 0);
}

}  // namespace
