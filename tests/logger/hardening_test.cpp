// What the logger does when its surroundings go wrong: a second copy on the
// contest, a folder it cannot write, damaged numbers and odd names, a
// keying port that is missing or goes away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "logger/cw/ports.h"
#include "logger_fixture.h"

namespace {

using pc::harness::Harness;
using pc::harness::HarnessOptions;

std::string Station(const std::string& cw_port = "1020", const std::string& operating_time = "0",
                    const char* end = "\r\n") {
  std::string text;
  for (const std::string& line : {std::string("OK1QK"), std::string("JO59JJ"), std::string("OPERATOR"),
                                  std::string("HOME"), std::string("PORTABLE"), std::string("SINGLE-OP"), cw_port,
                                  operating_time, std::string("AU"), std::string("2")}) {
    text += line + end;
  }
  return text;
}

class HardeningTest : public ::testing::Test {
 protected:
  HardeningTest() { Reset(); }
  static void Reset() {
    ResetCoreState();
    ResetCwState();
    ResetContestState();
    ResetSetupState();
    ResetLocatorState();
    ResetWindows();
  }
  Harness& Make(HarnessOptions options = {}) {
    h.reset();  // one machine at a time: the old one goes first
    h = std::make_unique<Harness>(options);
    return *h;
  }
  bool Shows(const std::string& text) const { return h->ScreenText().find(text) != std::string::npos; }

  std::unique_ptr<Harness> h;
};

// A second copy of the logger on a contest would store at its own record
// numbers over the first one's: it is turned away before it writes anything.
TEST_F(HardeningTest, ASecondCopyOnAContestEndsBeforeWritingAnything) {
  for (bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "existing contest" : "new contest");
    Reset();
    Harness& run = Make();
    if (existing) run.WriteFile("TEST.PAR", Station());
    // The first copy, as the other process holds it.
    const int other = open(run.Path(".TEST.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(write(other, "4242\n", 5), 5);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    run.Start(RunQuokalog, {"quokalog", "test"});
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_EQ(run.RunErrorReport(),
              "Contest TEST is already open in another quokalog (process 4242); this one ends without writing "
              "anything.");
    EXPECT_EQ(run.ReadFile("TEST.PAR"), existing ? Station() : "");
    EXPECT_FALSE(run.FileExists("TEST.144"));
    EXPECT_FALSE(run.FileExists("DEFAULT.SET"));
    close(other);
  }
  // Once the other copy is gone, the contest opens.
  Reset();
  Harness& run = Make();
  run.WriteFile("TEST.PAR", Station());
  run.Start(RunQuokalog, {"quokalog", "TEST"});
  EXPECT_TRUE(run.Running()) << run.RunErrorReport();
}

TEST_F(HardeningTest, AFolderThatCannotBeWrittenIsToldBeforeTheNewContestDialog) {
  // From the name on, the first file opened is the contest lock, the second
  // the folder's probe.
  for (int nth : {1, 2}) {
    SCOPED_TRACE(nth);
    Reset();
    Harness& run = Make();
    run.Start(RunQuokalog, {"quokalog"});
    ASSERT_TRUE(Shows("Enter file name")) << run.RunErrorReport();
    run.FailFileOp("open", nth, EROFS);
    run.Type("NEWONE");
    run.Key(key::kEnter);
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(run.ExitCode(), 5);
    EXPECT_EQ(run.RunErrorReport(), "The folder " + run.Dir() +
                                        " cannot be written (file access denied): contest NEWONE cannot be stored "
                                        "there.");
    EXPECT_FALSE(Shows("FILE NAME"));
    EXPECT_FALSE(run.FileExists("NEWONE.PAR"));
  }
}

// The operating-time counter of the parameter file: a value outside
// 0 .. 2^31-1 is damage; at the top it stays there.
TEST_F(HardeningTest, TheOperatingTimeIsCheckedAndSaturates) {
  struct Case {
    const char* stored;
    bool damaged;
  };
  for (const Case& c : {Case{"-1", true}, Case{"2147483648", true}, Case{"-2147483648", true},
                        Case{"2147483647", false}, Case{"2147483600", false}}) {
    SCOPED_TRACE(c.stored);
    Reset();
    Harness& run = Make();
    run.WriteFile("TEST.PAR", Station("1020", c.stored));
    run.Start(RunQuokalog, {"quokalog", "TEST"});
    if (c.damaged) {
      EXPECT_FALSE(run.Running());
      EXPECT_EQ(run.RunErrorReport(),
                "Runtime error 106 at ReadContestParameters: invalid numeric format (file TEST.PAR)");
      continue;
    }
    ASSERT_TRUE(run.Running()) << run.RunErrorReport();
    run.AdvanceMs(10000);  // about 180 slow ticks
    run.Terminate();
    ASSERT_FALSE(run.Running());
    EXPECT_EQ(run.ExitCode(), 0) << run.RunErrorReport();
    EXPECT_EQ(run.ReadFile("TEST.PAR"), Station("1020", "2147483647"));
  }
}

TEST_F(HardeningTest, AParameterFileWithLfCrLineEndsLoadsLikeTheOthers) {
  for (const char* end : {"\r\n", "\n", "\n\r"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(end)));
    Reset();
    Harness& run = Make();
    run.WriteFile("TEST.PAR", Station("1020", "77", end));
    run.Start(RunQuokalog, {"quokalog", "TEST"});
    ASSERT_TRUE(run.Running()) << run.RunErrorReport();
    EXPECT_EQ(contest.own_call, "OK1QK");
    EXPECT_EQ(contest.contest_class, "SINGLE-OP");
    EXPECT_GE(cw.operating_time.load(), 77);
    EXPECT_EQ(cw.port_name, "COM1");
  }
}

// A name from the command line is cut by the characters the terminal shows
// and checked as a typed one is.
TEST_F(HardeningTest, NamesFromTheCommandLineAreCutByCharactersAndChecked) {
  struct Case {
    const char* argument;
    const char* contest;  // nullptr: refused, the prompt asks for a name
  };
  const Case cases[] = {
      {"field", "FIELD"},
      {"\xC3\x85\xC3\x84\xC3\x96TESTXY", "\x8F\x8E\x99TESTX"},  // ÅÄÖ: three characters of eight
      {"AB\tC", nullptr},
      {"AB\nC", nullptr},
      {"TEST\x7F", nullptr},
      {"A\x01", nullptr},
      {"A|B", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.argument)));
    Reset();
    Harness& run = Make();
    run.Start(RunQuokalog, {"quokalog", c.argument});
    ASSERT_TRUE(run.Running()) << run.RunErrorReport();
    if (c.contest == nullptr) {
      EXPECT_TRUE(Shows("Invalid contest name")) << run.ScreenText();
      EXPECT_TRUE(Shows("Enter file name"));
      EXPECT_EQ(run.RowText(1).find_first_of("\t\n\x7F\x01"), std::string::npos);
      continue;
    }
    EXPECT_EQ(core.contest_name, c.contest);
    EXPECT_TRUE(Shows("FILE NAME"));
  }
}

TEST_F(HardeningTest, AKeyingPortThisMachineLacksIsToldOnStatusLine19) {
  struct Case {
    std::vector<uint16_t> serial, parallel;
    const char* cw_port;
    const char* notice;  // "" = none
  };
  const Case cases[] = {
      {{0x3F8}, {}, "890", "CW PORT LPT1 NOT FOUND - NO KEYING"},
      {{}, {}, "1020", "CW PORT COM1 NOT FOUND - NO KEYING"},
      {{0x2F8}, {}, "1020", "CW PORT COM1 NOT FOUND - NO KEYING"},  // COM2 alone is the first port here
      {{}, {}, "4711", "CW PORT 4711 NOT FOUND - NO KEYING"},
      {{0x3F8}, {0x378}, "1020", ""},
      {{}, {0x378}, "1020", ""},  // the fallback, LPT1, is here and keys
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cw_port);
    Reset();
    HarnessOptions options;
    options.serial_bases = c.serial;
    options.parallel_bases = c.parallel;
    Harness& run = Make(options);
    run.WriteFile("TEST.PAR", Station(c.cw_port));
    run.Start(RunQuokalog, {"quokalog", "TEST"});
    ASSERT_TRUE(run.Running()) << run.RunErrorReport();
    const bool told = run.RowText(19).find("NOT FOUND - NO KEYING") != std::string::npos;
    if (*c.notice == '\0') {
      EXPECT_FALSE(told) << run.RowText(19);
    } else {
      EXPECT_NE(run.RowText(19).find(c.notice), std::string::npos) << run.RowText(19);
    }
  }
}

TEST_F(HardeningTest, AKeyingPortThatGoesAwayIsToldOnceAndLoggingGoesOn) {
  Harness& run = Make();
  run.WriteFile("TEST.PAR", Station());
  run.Start(RunQuokalog, {"quokalog", "TEST"});
  ASSERT_TRUE(run.Running()) << run.RunErrorReport();
  EXPECT_EQ(run.RowText(19).find("LOST"), std::string::npos);

  run.SetPortLost('C', 1, true);
  run.Type("OK2A");
  EXPECT_NE(run.RowText(19).find("KEYING PORT COM1 LOST"), std::string::npos) << run.RowText(19);
  EXPECT_EQ(TakeLostPortNotice(), "");  // told once for this loss
  // The contact is typed and stored as ever.
  run.Type("BC");
  run.Key(key::kEnter);
  run.Key(key::kEnter);
  run.Key(key::kEnter);
  run.Type("001");
  run.Key(key::kEnter);
  run.Type("JO60AA");
  run.Key(key::kEnter);
  EXPECT_EQ(run.ReadFile("TEST.144").size(), kQsoRecordSize);
  EXPECT_TRUE(run.Running());

  // Back, then lost again: told again.
  run.SetPortLost('C', 1, false);
  EXPECT_EQ(TakeLostPortNotice(), "");
  run.SetPortLost('C', 1, true);
  EXPECT_EQ(TakeLostPortNotice(), " Keying port COM1 lost ");
}

}  // namespace
