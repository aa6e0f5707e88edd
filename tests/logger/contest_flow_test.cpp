// Whole logger runs: a new contest from the name prompt to the quit, a
// restart on the log it left, and the crash-safety of stored contacts.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "logger/commands/contest.h"
#include "logger/core/core_state.h"
#include "spine_helpers.h"

namespace {

using spine_test::SpineTest;

bool Shows(const pc::harness::Harness& h, const std::string& text) {
  return h.ScreenText().find(text) != std::string::npos;
}

class ContestFlowTest : public SpineTest {
 protected:
  // The new-contest dialog: station data, single operator, the first port.
  void FillNewContestDialog() {
    for (const char* field : {"OK1QK", "JO59JJ", "OPERATOR", "HOME", "PORTABLE"}) {
      h.Type(field);
      Enter();
    }
    Enter();  // category SINGLE-OP
    Enter();  // CW port
    ASSERT_TRUE(Shows(h, "Enter to accept..."));
    Enter();
  }
};

TEST_F(ContestFlowTest, NewContestFromThePromptToTheQuit) {
  StartLogger({"quokalog"});
  ASSERT_TRUE(Shows(h, "ARCHIVED CONTEST FILES"));
  h.Type("TEST");
  Enter();
  ASSERT_TRUE(Shows(h, "FILE NAME  :  TEST.144  &  TEST.PAR"));
  FillNewContestDialog();
  EXPECT_TRUE(h.FileExists("TEST.PAR"));
  EXPECT_TRUE(core.new_contest);

  // The help pages come first, then the clock dialog.
  EXPECT_TRUE(Shows(h, "H E L P"));
  h.Key(key::kEsc);
  EXPECT_TRUE(Shows(h, "GMT OK?"));
  Enter();  // time unchanged
  Enter();  // date
  EXPECT_FALSE(Shows(h, "GMT OK?"));
  EXPECT_EQ(CursorWindowColumn(), 8);
  EXPECT_EQ(CursorWindowRow(), 1);

  TypeContact("OK1ABC", "1", "JO69JJ");
  TypeContact("DL2XYZ", "12", "JN58TD");
  EXPECT_EQ(core.score, 113 + 1253);
  EXPECT_EQ(LogFile().size(), 2u);

  QuitConfirmed();
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 0) << h.RunErrorReport();
  std::vector<QsoRecord> log = LogFile();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].call.Get(), "OK1ABC");
  EXPECT_EQ(log[1].call.Get(), "DL2XYZ");
  EXPECT_EQ(log[1].serial_received.Get(), "012");
  EXPECT_EQ(log[1].Points(), 1253);
  EXPECT_NE(h.ReadFile("TEST.PAR").find("OK1QK\r\nJO59JJ\r\n"), std::string::npos);
}

TEST_F(ContestFlowTest, RestartOnTheLogOfAnEarlierRun) {
  StartLogger();
  FillNewContestDialog();
  h.Key(key::kEsc);
  Enter();
  Enter();
  TypeContact("OK1ABC", "1", "JO69JJ");
  QuitConfirmed();
  ASSERT_FALSE(h.Running());
  const std::string par = h.ReadFile("TEST.PAR");
  const std::string log = h.ReadFile("TEST.144");

  ResetCoreState();
  ResetCwState();
  ResetContestState();
  ResetWindows();
  pc::harness::Harness second;
  second.WriteFile("TEST.PAR", par);
  second.WriteFile("TEST.144", log);
  second.Start(RunQuokalog, {"quokalog", "TEST"});
  ASSERT_TRUE(second.Running()) << second.RunErrorReport();
  EXPECT_FALSE(core.new_contest);
  EXPECT_FALSE(second.ScreenText().find("GMT OK?") != std::string::npos);
  EXPECT_EQ(second.Text(9, 10, 6), "OK1ABC");
  EXPECT_EQ(second.Text(27, 11, 4), " 002");
  EXPECT_EQ(core.next_qso, 2);
  EXPECT_EQ(core.score, 113);
  EXPECT_EQ(contest.own_call, "OK1QK");
}

// A write that fails while a contact is stored ends the program with the
// run-time error report; every contact stored before is intact in the file.
TEST_F(ContestFlowTest, FailingWriteWhileStoringEndsWithTheRunTimeError) {
  struct Case {
    const char* kind;
    int err;
    int code;
  } cases[] = {{"write", ENOSPC, 101}, {"fsync", EIO, 101}, {"open", EACCES, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ResetCoreState();
    ResetCwState();
    ResetContestState();
    ResetWindows();
    pc::harness::Harness run;
    run.WriteFile("TEST.PAR", "OK1QK\r\nJO59JJ\r\nOP\r\nH\r\nP\r\nSINGLE-OP\r\n1020\r\n0\r\nAU\r\n2\r\n");
    const std::string earlier = BandLogBytes({TestContact(1, {.call = "OK1AA", .locator = "JO69JJ"})});
    run.WriteFile("TEST.144", earlier);
    run.Start(RunQuokalog, {"quokalog", "TEST"});
    ASSERT_TRUE(run.Running()) << run.RunErrorReport();
    run.Type("OK1ABC");
    run.Key(key::kSpace);
    run.Type("5");
    run.Key(key::kSpace);
    run.Type("JO69J");
    run.FailFileOp(c.kind, 1, c.err);
    run.Type("J");
    run.Key(key::kEnter);
    ASSERT_FALSE(run.Running());
    EXPECT_TRUE(run.EndedByRunError());
    EXPECT_EQ(run.ExitCode(), c.code);
    EXPECT_NE(run.RunErrorReport().find("WRITEQSO"), std::string::npos) << run.RunErrorReport();
    EXPECT_NE(run.RunErrorReport().find("TEST.144"), std::string::npos) << run.RunErrorReport();
    std::string after = run.ReadFile("TEST.144");
    ASSERT_GE(after.size(), earlier.size());
    EXPECT_EQ(after.substr(0, earlier.size()), earlier);
  }
}

// SIGTERM or SIGHUP (the terminal closed) ends the run as a confirmed quit:
// a half-typed line is dropped, everything stored and changed is written.
TEST_F(ContestFlowTest, TerminationWritesLikeTheQuit) {
  StartAtMainScreen();
  TypeContact("OK1ABC", "1", "JO69JJ");
  TypeContact("DL2XYZ", "2", "JN58TD");
  h.Key(key::kUp);
  h.Key(key::Alt('w'));  // contact 2 cancelled, in memory only
  h.Key(key::kDown);
  h.Type("OK2HALF");
  h.Terminate();
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 0) << h.RunErrorReport();
  std::vector<QsoRecord> log = LogFile();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Points(), 113);
  EXPECT_EQ(log[1].locator.Get(), std::string(6, '\xFE'));
  EXPECT_EQ(log[1].Points(), 0);
}

TEST_F(ContestFlowTest, DamagedParameterFileEndsWithoutWritingAnything) {
  h.WriteFile("TEST.PAR", "OK1QK\r\nJO59JJ\r\nOP\r\nH\r\nP\r\nSINGLE-OP\r\nCOM1\r\n0\r\nAU\r\n2\r\n");
  StartLogger();
  ASSERT_FALSE(h.Running());
  EXPECT_TRUE(h.EndedByRunError());
  EXPECT_EQ(h.ExitCode(), 106);
  EXPECT_FALSE(h.FileExists("TEST.144"));
}

}  // namespace
