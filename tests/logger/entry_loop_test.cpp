// The entry loop driven through the real logger: the main screen, contacts
// typed field by field, where each FieldExit leads, StoreQso's record and the
// movement of the entry line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/core/core_state.h"
#include "spine_helpers.h"

namespace {

using spine_test::SpineTest;

TEST_F(SpineTest, MainScreenShowsHeaderAndAnEmptyEntryLine) {
  StartAtMainScreen();
  const std::string line(1, '\xCD');
  auto run = [&](int n) { return std::string(static_cast<size_t>(n), '\xCD'); };
  std::string header = "UTC" + run(4) + "CALL" + run(10) + "RS" + line + "NRS" + run(2) + "RR" + run(2) + "NRR" +
                       run(3) + "LOC" + run(3) + "MODE" + run(3) + "KM" + line;
  ASSERT_EQ(header.size(), 55u);
  EXPECT_EQ(h.Text(4, 9, 55), header);
  EXPECT_EQ(h.Attr(4, 9), 11);   // a label
  EXPECT_EQ(h.Attr(7, 9), 7);    // a line character blends with the frame
  EXPECT_EQ(h.Attr(10, 10) & 0x70, 0x20);  // log window on green

  EXPECT_EQ(LogText(23, 1, 3), "59 ");
  EXPECT_EQ(LogText(26, 1, 4), " 001");
  EXPECT_EQ(LogText(32, 1, 3), "59 ");
  EXPECT_EQ(LogText(49, 1, 3), "SSB");
  EXPECT_EQ(CursorWindowColumn(), 8);
  EXPECT_EQ(CursorWindowRow(), 1);
  EXPECT_FALSE(h.FileExists("TEST.144"));  // nothing logged, no file yet
}

TEST_F(SpineTest, ContactTypedFieldByFieldIsStoredAndWritten) {
  StartAtMainScreen();
  h.Type("ok1abc");
  Enter();
  EXPECT_EQ(CursorWindowColumn(), 24);  // report sent, on its second character
  Enter();
  EXPECT_EQ(CursorWindowColumn(), 33);  // report received
  Enter();
  EXPECT_EQ(CursorWindowColumn(), 36);  // serial received
  h.Type("7");
  Enter();
  EXPECT_EQ(CursorWindowColumn(), 41);  // locator
  h.Type("jo69jj");
  Enter();

  std::vector<QsoRecord> log = LogFile();
  ASSERT_EQ(log.size(), 1u);
  const QsoRecord& q = log[0];
  EXPECT_EQ(q.serial_sent.Get(), "   1");
  EXPECT_EQ(q.date.Get(), "231226");  // the harness clock: 23 Dec 2026, 14:05 UTC
  EXPECT_EQ(q.time.Get(), "1405");
  EXPECT_EQ(q.call.Get(), "OK1ABC");
  EXPECT_EQ(q.report_sent.Get(), "59 ");
  EXPECT_EQ(q.report_received.Get(), "59 ");
  EXPECT_EQ(q.serial_received.Get(), "007");
  EXPECT_EQ(q.mode.Get(), "SSB");
  EXPECT_EQ(q.locator.Get(), "JO69JJ");
  EXPECT_EQ(q.Points(), 113);

  EXPECT_EQ(LogText(2, 1, 4), "1405");
  EXPECT_EQ(LogText(8, 1, 6), "OK1ABC");
  EXPECT_EQ(LogText(53, 1, 5), "  113");
  EXPECT_EQ(LogText(26, 2, 4), " 002");  // the next line is open
  EXPECT_EQ(CursorWindowRow(), 2);
  EXPECT_EQ(CursorWindowColumn(), 8);
}

// Where each key leaves the CALL field, with and without a call. Alt-W wipes
// the new line and brings the loop back to the CALL field between cases.
TEST_F(SpineTest, CallFieldExitsLeadToTheirFields) {
  StartAtMainScreen();
  struct Case {
    std::string call;
    pc::KeyCode key;
    int column;  // window column of the cursor afterwards
  } cases[] = {
      {"", key::kEnter, 24},        // report sent, on its second character
      {"", key::kTab, 33},          // report received, on its second character
      {"", key::kSpace, 41},        // locator
      {"OK1ABC", key::kEnter, 24},  // report sent
      {"OK1ABC", key::kTab, 33},    // report received
      {"OK1ABC", key::kSpace, 36},  // serial received
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call + " key " + std::to_string(c.key));
    h.Type(c.call);
    h.Key(c.key);
    EXPECT_EQ(CursorWindowColumn(), c.column);
    h.Key(key::Alt('w'));
    EXPECT_EQ(CursorWindowColumn(), 8);
    EXPECT_EQ(LogText(8, 1, 14), std::string(14, ' '));
  }
  EXPECT_FALSE(h.FileExists("TEST.144"));
}

// A complete new line is stored by Enter in every field, the CALL field too.
TEST_F(SpineTest, CompleteContactIsStoredByEnterInAnyField) {
  StartAtMainScreen();
  // From the locator field, Tab walks back: serial, report received, report
  // sent, and the CALL field.
  for (int tabs = 1; tabs <= 4; ++tabs) {
    SCOPED_TRACE(tabs);
    h.Type("OK1AB" + std::string(1, static_cast<char>('A' + tabs)));
    h.Key(key::kSpace);  // serial received
    h.Type("12");
    Enter();  // incomplete: on to the locator
    h.Type("JO69JJ");
    for (int i = 0; i < tabs; ++i) h.Key(key::kTab);
    EXPECT_EQ(LogFile().size(), static_cast<size_t>(tabs - 1));
    Enter();
    EXPECT_EQ(LogFile().size(), static_cast<size_t>(tabs));
  }
  std::vector<QsoRecord> log = LogFile();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[3].call.Get(), "OK1ABE");
  EXPECT_EQ(log[3].serial_received.Get(), "012");
  EXPECT_EQ(log[3].serial_sent.Get(), "   4");
}

TEST_F(SpineTest, LocatorEnterWithoutSerialWaitsInTheSerialField) {
  StartAtMainScreen();
  h.Type("OK1ABC");
  h.Key(key::kSpace);  // serial received
  h.Key(key::kSpace);  // locator, serial still empty
  h.Type("JO69JJ");
  Enter();
  EXPECT_FALSE(h.FileExists("TEST.144"));
  EXPECT_EQ(CursorWindowColumn(), 36);
  h.Type("5");
  Enter();
  std::vector<QsoRecord> log = LogFile();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].serial_received.Get(), "005");
}

TEST_F(SpineTest, SerialReceivedIsPaddedToThreeDigits) {
  StartAtMainScreen();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"7", "007"}, {"12", "012"}, {"123", "123"}, {"1234", "1234"}};
  int n = 0;
  for (const auto& [typed, stored] : cases) TypeContact("OK1AA" + std::to_string(n++), typed, "JO69JJ");
  std::vector<QsoRecord> log = LogFile();
  ASSERT_EQ(log.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(log[i].serial_received.Get(), cases[i].second);
}

TEST_F(SpineTest, ReturningToTheCallFieldRestoresTheDefaultReport) {
  StartAtMainScreen();
  h.Type("OK1ABC");
  Enter();
  h.Type("7");  // overwrites the 9 of "59 "
  EXPECT_EQ(LogText(23, 1, 3), "57 ");
  h.Key(key::kTab);  // back to the top
  EXPECT_EQ(LogText(23, 1, 3), "59 ");
  EXPECT_EQ(CursorWindowColumn(), 8 + 6);
}

TEST_F(SpineTest, DuplicateIsStoredWithZeroPoints) {
  StartAtMainScreen();
  TypeContact("OK1ABC", "1", "JO69JJ");
  TypeContact("OK1ABC/P", "2", "JO69JJ");
  std::vector<QsoRecord> log = LogFile();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Points(), 113);
  EXPECT_EQ(log[1].Points(), 0);
  EXPECT_EQ(LogText(53, 2, 5), "    0");
}

// The call of a complete line changed to a duplicate and stored by Enter in
// the CALL field is checked before it is stored.
TEST_F(SpineTest, DuplicateCompletedInTheCallFieldIsZeroed) {
  StartAtMainScreen();
  TypeContact("OK1ABC", "1", "JO69JJ");
  h.Type("OK1ABD");
  Enter();
  Enter();
  Enter();
  h.Type("2");
  Enter();
  h.Type("JO69JJ");
  for (int i = 0; i < 4; ++i) h.Key(key::kTab);  // back to the CALL field
  h.Key(key::kBackspace);
  h.Type("C");
  Enter();
  std::vector<QsoRecord> log = LogFile();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].call.Get(), "OK1ABC");
  EXPECT_EQ(log[1].Points(), 0);
}

// Moving off a line with a browsing key from a later field skips the CALL
// field, so the duplicate finding of one contact must not score another.
TEST_F(SpineTest, DuplicateFindingStaysWithItsContact) {
  StartAtMainScreen();
  TypeContact("OK1ABC", "1", "JO69JJ");
  TypeContact("DL2XYZ", "2", "JO69JJ");
  TypeContact("OK1ABC/P", "3", "JO69JJ");  // a duplicate of contact 1: 0 points
  ASSERT_EQ(LogFile()[2].Points(), 0);

  // A new duplicate is found, then Up from its report field reaches
  // contact 3 and stores it from there: contact 2 is no duplicate...
  h.Type("DL2XYZ");
  Enter();
  ASSERT_TRUE(core.duplicate);
  h.Key(key::kUp);  // contact 3
  h.Key(key::kUp);  // contact 2
  EXPECT_EQ(core.current_qso, 2);
  Enter();
  Enter();
  Enter();  // locator of contact 2
  Enter();  // stored again
  EXPECT_EQ(LogFile()[1].Points(), 113);

  // ...and contact 3 stays one when reached the same way from a new line
  // that is none.
  EXPECT_EQ(core.current_qso, 3);
  h.Key(key::kDown);  // the new line
  h.Type("G4ABC");
  Enter();
  ASSERT_FALSE(core.duplicate);
  h.Key(key::kUp);  // contact 3
  EXPECT_EQ(core.current_qso, 3);
  Enter();
  Enter();
  Enter();
  Enter();  // stored again
  EXPECT_EQ(LogFile()[2].Points(), 0);
  EXPECT_EQ(core.score, 2 * 113);
}

TEST_F(SpineTest, EntryLineMovesDownAndTheWindowScrollsFromRowEight) {
  StartAtMainScreen();
  auto call = [](int n) { return "OK1A" + std::string(1, static_cast<char>('A' + n - 1)); };
  for (int n = 1; n <= 9; ++n) {
    TypeContact(call(n), std::to_string(n), "JO69JJ");
    int expected_row = n >= 7 ? 8 : n + 1;
    EXPECT_EQ(CursorWindowRow(), expected_row) << "after contact " << n;
  }
  // Nine stored, the tenth open on row 8: rows 1..7 show contacts 3..9.
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(LogText(8, row, 5), call(row + 2)) << row;
  EXPECT_EQ(LogText(26, 8, 4), " 010");
  EXPECT_EQ(LogFile().size(), 9u);
}

TEST_F(SpineTest, StoringAnOldContactRewritesItsRecordAndMovesDown) {
  StartAtMainScreen();
  for (int n = 1; n <= 3; ++n) TypeContact("OK1AA" + std::to_string(n), "1", "JO69JJ");
  h.Key(key::kUp);
  h.Key(key::kUp);  // contact 2, row 2
  EXPECT_EQ(CursorWindowRow(), 2);
  Enter();           // report sent
  Enter();           // report received
  Enter();           // serial received
  h.Type("99");      // overwrites the first two digits of 001
  Enter();           // old contacts go on to the locator
  Enter();           // stored again
  std::vector<QsoRecord> log = LogFile();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].serial_received.Get(), "991");
  EXPECT_EQ(log[1].serial_sent.Get(), "   2");
  EXPECT_EQ(log[1].time.Get(), "1405");
  EXPECT_EQ(CursorWindowRow(), 3);  // on contact 3
  EXPECT_EQ(core.current_qso, 3);
  EXPECT_EQ(core.next_qso, 4);
  EXPECT_EQ(core.score, 3 * 113);
}

TEST_F(SpineTest, CommandLineNameIsUpperCased) {
  WriteParameterFile();
  StartLogger({"quokalog", "test"});
  ASSERT_TRUE(h.Running()) << h.RunErrorReport();
  EXPECT_EQ(core.contest_name, "TEST");
  EXPECT_EQ(core.parameter_file, "TEST.PAR");
  TypeContact("OK1ABC", "1", "JO69JJ");
  EXPECT_TRUE(h.FileExists("TEST.144"));
}

TEST_F(SpineTest, InvalidCommandLineNameFallsBackToThePrompt) {
  WriteParameterFile();
  StartLogger({"quokalog", "a/b"});
  ASSERT_TRUE(h.Running()) << h.RunErrorReport();
  EXPECT_NE(h.ScreenText().find("Invalid contest name: A/B"), std::string::npos);
  EXPECT_NE(h.ScreenText().find("Enter file name (max. 8 char) :"), std::string::npos);
  EXPECT_EQ(core.contest_name, "");
  h.Type("TEST");
  Enter();
  EXPECT_EQ(core.contest_name, "TEST");
  EXPECT_EQ(LogText(49, 1, 3), "SSB");
}

TEST_F(SpineTest, PromptRepeatsUntilTheNameIsValidAndKeepsItAsTyped) {
  WriteParameterFile();
  StartLogger({"quokalog"});
  ASSERT_TRUE(h.Running()) << h.RunErrorReport();
  std::string screen = h.ScreenText();
  EXPECT_NE(screen.find("TEST"), std::string::npos);  // the contest list
  int prompt_row = h.CursorRow();
  EXPECT_EQ(h.Text(5, prompt_row, 32), "Enter file name (max. 8 char) : ");
  h.Type("a.b");
  Enter();
  EXPECT_EQ(h.CursorRow(), prompt_row);
  EXPECT_EQ(core.contest_name, "");
  h.Type("Test");
  Enter();
  EXPECT_EQ(core.contest_name, "Test");
  TypeContact("OK1ABC", "1", "JO69JJ");
  EXPECT_TRUE(h.FileExists("Test.144"));
}

}  // namespace
