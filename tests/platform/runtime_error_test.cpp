// The run-time error report and the order of an end: hooks first, then the
// lines released, then the report, and the error number as exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/harness.h"

namespace {

using pc::harness::Harness;

// The hooks take no arguments, so they log what they see here; the fixture's constructor empties
// the list, or entries of an earlier test would break the exact comparisons.
std::vector<std::string> events;
Harness* current = nullptr;

// Tells the order of hook and report: an empty report while the hook runs becomes "not yet",
// otherwise "printed".
void FirstHook() {
  events.push_back("first hook, report " + std::string(current->RunErrorReport().empty() ? "not yet" : "printed"));
}
// Reads the port while the hooks run, so a logged 3 means the lines raised by the program were
// still up at that moment.
void SecondHook() {
  events.push_back("second hook, DTR " + std::to_string(current->PortValue(0x3FC)));
}

class RuntimeErrorTest : public ::testing::Test {
 protected:
  RuntimeErrorTest() {
    events.clear();
    current = &h;
  }
  // This body runs before the member h is destroyed, so the pointer does not outlive the harness
  // it names.
  ~RuntimeErrorTest() override { current = nullptr; }

  // The callers check results straight after this returns, so they count on the program having
  // ended within Start.
  void RunUntilError(int code, std::string place, std::string file) {
    h.Start(
        [code, place, file](int, char**) -> int {
          // The order of these two calls matters: hooks run newest first, so SecondHook logs
          // before FirstHook.
          pc::AddCleanupHook(FirstHook);
          pc::AddCleanupHook(SecondHook);
          pc::PortOut(0x3FC, 0x03);  // key and PTT on
          pc::RunError(code, place, file);
        },
        {"t"});
  }

  Harness h;
};

TEST_F(RuntimeErrorTest, ReportNumberPlaceAndFileThenExitWithTheNumber) {
  RunUntilError(101, "StoreQso", "TEST.144");
  EXPECT_FALSE(h.Running());
  EXPECT_TRUE(h.EndedByRunError());
  EXPECT_EQ(h.RunErrorReport(), "Runtime error 101 at StoreQso: disk write error (file TEST.144)");
  EXPECT_EQ(h.ExitCode(), 101);
}

TEST_F(RuntimeErrorTest, HooksRunNewestFirstBeforeTheReportAndTheLinesFall) {
  RunUntilError(2, "LoadBandLog", "TEST.144");
  EXPECT_EQ(events, (std::vector<std::string>{"second hook, DTR 3", "first hook, report not yet"}));
  // The hook still saw 3 and the register now reads 0, so the lines are dropped after the hooks.
  EXPECT_EQ(h.PortValue(0x3FC), 0);
}

TEST_F(RuntimeErrorTest, WithoutAFileTheReportHasNoFilePart) {
  RunUntilError(106, "ReadContestParameters", "");
  EXPECT_EQ(h.RunErrorReport(), "Runtime error 106 at ReadContestParameters: invalid numeric format");
  EXPECT_EQ(h.ExitCode(), 106);
}

TEST_F(RuntimeErrorTest, ExitProgramRunsTheHooksOnceAndIsNoError) {
  h.Start(
      [](int, char**) -> int {
        pc::AddCleanupHook(FirstHook);
        pc::ExitProgram(3);
      },
      {"t"});
  EXPECT_EQ(h.ExitCode(), 3);
  EXPECT_FALSE(h.EndedByRunError());
  EXPECT_EQ(h.RunErrorReport(), "");
  // Comparing with a list of exactly one entry also shows that the hook did not run a second time.
  EXPECT_EQ(events, (std::vector<std::string>{"first hook, report not yet"}));
}

TEST(RunErrorTextTest, Meanings) {
  // The last entry, 99, stands for a number outside the table, which gets the general text.
  const std::vector<std::pair<int, std::string>> cases = {
      {2, "file not found"},           {3, "path not found"},
      {4, "too many open files"},      {5, "file access denied"},
      {100, "disk read error"},        {101, "disk write error"},
      {102, "file not assigned"},      {103, "file not open"},
      {104, "file not open for input"}, {105, "file not open for output"},
      {106, "invalid numeric format"}, {99, "unknown error"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(pc::RunErrorText(code), text) << code;
}

}  // namespace

namespace {

TEST_F(RuntimeErrorTest, AMessageOfItsOwnEndsTheSameWayWithoutTheReportsWords) {
  h.Start(
      [](int, char**) -> int {
        pc::AddCleanupHook(FirstHook);
        pc::PortOut(0x3FC, 0x03);
        pc::ExitWithMessage(1, "Contest TEST is already open");
      },
      {"t"});
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 1);
  // The message is the whole report: no "Runtime error" prefix, number or place is put around it.
  EXPECT_EQ(h.RunErrorReport(), "Contest TEST is already open");
  EXPECT_EQ(events, std::vector<std::string>{"first hook, report not yet"});
  EXPECT_EQ(h.PortValue(0x3FC) & 0x03, 0);
}

// What the terminal decodes from typed UTF-8 is what a command-line name
// becomes: code page 437, one byte a character.
TEST(CommandLineText, DecodesUtf8AsTheTerminalDoes) {
  struct Case {
    const char* argument;
    const char* text;
  };
  // A whole character without a code page 437 form gives one question mark however many bytes it
  // has: three bytes for the euro sign, four in the last case. Malformed input gives one for the
  // stray FF and one for the cut C3.
  const Case cases[] = {
      {"TEST", "TEST"},
      {"F\xC3\xA5ST", "F\x86ST"},           // å
      {"\xC3\x85\xC3\x84\xC3\x96", "\x8F\x8E\x99"},  // ÅÄÖ
      {"A\xE2\x82\xAC", "A?"},              // € has no code page 437 form
      {"\xFF\xC3", "??"},                  // no UTF-8 at all, and a cut sequence
      {"A\tB\x7F", "A\tB\x7F"},             // control characters pass through to the name check
      {"\xF0\x9F\x93\xBB" "X", "?X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(pc::CommandLineText(c.argument), c.text);
  }
}

TEST_F(RuntimeErrorTest, ALostKeyingPortIsToldByItsRegister) {
  h.Start(
      [](int, char**) -> int {
        // Loops for good, so the program is still there while the test marks the port lost and
        // found again.
        for (;;) pc::ReadChar();
      },
      {"t"});
  EXPECT_FALSE(pc::PortLost(0x3FC));
  // Letter C with number 1 is the port whose register is 0x3FC; the loss must not spread to 0x2FC.
  h.SetPortLost('C', 1, true);
  EXPECT_TRUE(pc::PortLost(0x3FC));
  EXPECT_FALSE(pc::PortLost(0x2FC));   // COM2 still answers
  EXPECT_FALSE(pc::PortLost(0x40));    // no keying register
  h.SetPortLost('C', 1, false);
  EXPECT_FALSE(pc::PortLost(0x3FC));
}

}  // namespace
