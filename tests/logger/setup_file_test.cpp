// Setup files as text: the 21 lines written, read back, cut short, damaged,
// and values that no key could give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/commands/setup.h"
#include "logger/cw/cw_settings.h"

namespace {

// Checks the setup as text: SetupFileLines turns the values into lines, ParseSetupLines reads them
// into a struct that already holds values, and SaneCwSettings then replaces those that are out of
// range. Reading and range checking are separate steps, so a number can be read well and still be
// replaced later. Sample gives values that differ from defaults such as speed 22 and ratio 1.0,
// which shows whether a line was really read. Whole structs are compared through their lines.
SetupValues Sample() {
  SetupValues v;
  v.cw.speed = 28;
  v.cw.acceleration = 6;
  v.cw.sidetone_on = false;
  v.cw.sidetone_hz = 750;
  v.cw.dot_space_ratio = 1.2;
  v.cw.dash_factor = 650;
  v.cw.cq_loop_on = true;
  v.cw.cq_loop_delay = 90;
  for (int i = 0; i < 10; ++i) v.cw.buffers[static_cast<size_t>(i)] = "MSG " + std::to_string(i + 1);
  v.cw.abbreviation = false;
  v.instant_check = true;
  v.database_state = 3;
  return v;
}

TEST(SetupFile, WrittenAsTwentyOneLinesAndReadBackTheSame) {
  const std::vector<std::string> lines = SetupFileLines(Sample());
  ASSERT_EQ(lines.size(), 21u);
  const std::vector<std::string> head(lines.begin(), lines.begin() + 11);
  // Eleven single settings come first and the ten message buffers after them, 11 + 10 = 21. The
  // ratio has a blank in the place of its sign, ten decimals and a two-digit exponent.
  EXPECT_EQ(head, (std::vector<std::string>{"28", "6", "3", "FALSE", "FALSE", "750", "TRUE", " 1.2000000000E+00",
                                            "650", "TRUE", "90"}));
  EXPECT_EQ(lines[11], "MSG 1");
  EXPECT_EQ(lines[20], "MSG 10");
  EXPECT_EQ(SetupFileLines(SetupValues{})[7], " 1.0000000000E+00");

  SetupValues read;
  ASSERT_TRUE(ParseSetupLines(lines, read));
  EXPECT_EQ(SetupFileLines(read), lines);
}

TEST(SetupFile, OnlyTheExactTrueIsTrue) {
  for (const char* text : {"true", "TRUE ", " TRUE", "YES", "1", ""}) {
    SCOPED_TRACE(text);
    std::vector<std::string> lines = SetupFileLines(SetupValues{});
    // Index 3 is the abbreviation flag. A flag line with other text reads as false and the file
    // still counts as good, unlike a number line.
    lines[3] = text;
    SetupValues v;
    ASSERT_TRUE(ParseSetupLines(lines, v));
    EXPECT_FALSE(v.cw.abbreviation);
  }
}

TEST(SetupFile, MissingLinesKeepTheValuesInForce) {
  const SetupValues before = Sample();
  std::vector<std::string> lines = SetupFileLines(SetupValues{});
  // Just speed and acceleration are left, so these two take the file's 22 and 0 and the rest stays
  // as in Sample, such as the tone of 750. A file with no lines at all is also good and changes
  // nothing.
  lines.resize(2);
  SetupValues v = before;
  ASSERT_TRUE(ParseSetupLines(lines, v));
  EXPECT_EQ(v.cw.speed, 22);
  EXPECT_EQ(v.cw.acceleration, 0);
  EXPECT_EQ(v.cw.sidetone_hz, 750);
  EXPECT_EQ(v.cw.buffers[9], "MSG 10");
  SetupValues empty = before;
  ASSERT_TRUE(ParseSetupLines({}, empty));
  EXPECT_EQ(SetupFileLines(empty), SetupFileLines(before));
}

TEST(SetupFile, ANumberLineThatIsNoNumberMakesTheFileDamaged) {
  const std::vector<std::string> good = SetupFileLines(Sample());
  // An empty number line is damage, though a missing one is not. Forms that common conversion
  // routines accept, such as nan, inf and hexadecimal, are refused too, as is a number too big for
  // its type.
  struct Case {
    size_t line;  // 1-based
    std::string text;
  } cases[] = {
      {1, "fast"}, {1, ""}, {2, "1 2"}, {3, "AU"}, {6, "500Hz"}, {8, "nan"}, {8, "inf"}, {8, "1,0"},
      {8, "0x1p0"}, {9, "99999999999999999999"}, {11, std::string(5000, '7')}, {11, "\x1a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SCOPED_TRACE(c.text.substr(0, 20));
    std::vector<std::string> lines = good;
    lines[c.line - 1] = c.text;
    SetupValues v = SetupValues{};
    EXPECT_FALSE(ParseSetupLines(lines, v));
    EXPECT_EQ(SetupFileLines(v), SetupFileLines(SetupValues{}));  // untouched
  }
}

TEST(SetupFile, NumbersReadWithBlanksAroundAndAsTheRunTimeReadsThem) {
  std::vector<std::string> lines = SetupFileLines(SetupValues{});
  lines[0] = "  30 ";
  lines[7] = "8.0E-01";
  lines[10] = "-18";
  SetupValues v;
  ASSERT_TRUE(ParseSetupLines(lines, v));
  EXPECT_EQ(v.cw.speed, 30);
  EXPECT_DOUBLE_EQ(v.cw.dot_space_ratio, 0.8);
  EXPECT_EQ(v.cw.cq_loop_delay, -18);  // read as stored; installing it gives the default
}

TEST(SetupFile, ValuesThatWouldBreakTheTimingTakeTheirDefaults) {
  struct Case {
    const char* name;
    CwSettings in;
    CwSettings out;
  };
  auto with = [](auto change) {
    CwSettings s;
    change(s);
    return s;
  };
  // Speed and acceleration are judged by their sum and fall back together: 200 + 56 = 256 is too
  // much, and both return to their defaults. The ratio's upper limit lets through a value a
  // rounding error above 1.5, but not 1.6.
  const Case cases[] = {
      {"speed 0", with([](CwSettings& s) { s.speed = 0, s.acceleration = 5; }), CwSettings{}},
      {"speed + acceleration 256", with([](CwSettings& s) { s.speed = 200, s.acceleration = 56; }), CwSettings{}},
      {"odd speed kept", with([](CwSettings& s) { s.speed = 11; }), with([](CwSettings& s) { s.speed = 11; })},
      {"dash factor 399", with([](CwSettings& s) { s.dash_factor = 399; }), CwSettings{}},
      {"dash factor 1201", with([](CwSettings& s) { s.dash_factor = 1201; }), CwSettings{}},
      {"dash factor 1200 kept", with([](CwSettings& s) { s.dash_factor = 1200; }),
       with([](CwSettings& s) { s.dash_factor = 1200; })},
      {"ratio 0.4", with([](CwSettings& s) { s.dot_space_ratio = 0.4; }), CwSettings{}},
      {"ratio 1.6", with([](CwSettings& s) { s.dot_space_ratio = 1.6; }), CwSettings{}},
      {"ratio 1.5 from the keys kept", with([](CwSettings& s) { s.dot_space_ratio = 1.5000000000000004; }),
       with([](CwSettings& s) { s.dot_space_ratio = 1.5000000000000004; })},
      {"CQ delay 0", with([](CwSettings& s) { s.cq_loop_delay = 0; }), with([](CwSettings& s) { s.cq_loop_delay = 60; })},
      {"CQ delay -5", with([](CwSettings& s) { s.cq_loop_delay = -5; }),
       with([](CwSettings& s) { s.cq_loop_delay = 60; })},
      {"tone 65536", with([](CwSettings& s) { s.sidetone_hz = 65536; }), CwSettings{}},
      {"tone 0", with([](CwSettings& s) { s.sidetone_hz = 0; }), CwSettings{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CwSettings in = c.in, out = c.out;
    // A delay of 0 is itself replaced by 60, which would upset the cases about other settings if
    // both sides held 0, so both are set to 60 first. The case "CQ delay 0" expects 60 and is not
    // touched by this.
    if (in.cq_loop_delay == 0 && out.cq_loop_delay == 0) in.cq_loop_delay = out.cq_loop_delay = 60;
    const CwSettings sane = SaneCwSettings(in);
    SetupValues a, b;
    a.cw = sane;
    b.cw = out;
    EXPECT_EQ(SetupFileLines(a), SetupFileLines(b));
  }
}

}  // namespace
