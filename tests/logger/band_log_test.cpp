// Band log files: loading and showing a log, odd and damaged files, the band
// change, what reaches the file when, and the capacity limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/core/core_state.h"
#include "spine_helpers.h"

namespace {

using spine_test::SpineTest;

std::string Call(int n) { return "OK1A" + std::string(1, static_cast<char>('A' + n - 1)); }

std::vector<QsoRecord> Contacts(int count, const std::string& last_mode = "SSB") {
  std::vector<QsoRecord> qsos;
  for (int n = 1; n <= count; ++n) {
    qsos.push_back(TestContact(n, {.call = Call(n), .locator = "JO69JJ", .mode = n == count ? last_mode : "SSB"}));
  }
  return qsos;
}

TEST_F(SpineTest, RestartShowsTheLastSixContactsAndOpensTheNextLine) {
  h.WriteFile("TEST.144", BandLogBytes(Contacts(10, "CW ")));
  StartAtMainScreen();
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(LogText(8, row, 5), Call(row + 4)) << row;
  EXPECT_EQ(LogText(26, 3, 4), " 007");  // contact 7: blanks shown as zeros
  EXPECT_EQ(LogText(26, 7, 4), " 011");  // the entry line
  EXPECT_EQ(LogText(1, 8, 59), std::string(59, ' '));
  EXPECT_EQ(CursorWindowRow(), 7);
  EXPECT_EQ(core.next_qso, 11);
  EXPECT_EQ(core.current_qso, 11);
  // The mode of the last contact is the mode of the new one.
  EXPECT_EQ(core.current_mode, kModeCw);
  EXPECT_EQ(LogText(23, 7, 3), "599");
  EXPECT_EQ(LogText(49, 7, 3), "CW ");
  EXPECT_EQ(core.score, 10 * 113);
}

TEST_F(SpineTest, ShortLogsAndTailsLoadTheirWholeRecords) {
  struct Case {
    const char* what;
    std::string bytes;
    int contacts;
  };
  const std::vector<Case> cases = {
      {"empty file", "", 0},
      {"three contacts", BandLogBytes(Contacts(3)), 3},
      {"three contacts and a torn tail", BandLogBytes(Contacts(3)) + std::string(20, 'x'), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetCoreState();
    pc::harness::Harness run;
    run.WriteFile("TEST.PAR", "OK1QK\r\nJO59JJ\r\nOP\r\nH\r\nP\r\nSINGLE-OP\r\n1020\r\n0\r\nAU\r\n2\r\n");
    run.WriteFile("TEST.144", c.bytes);
    run.Start(RunQuokalog, {"quokalog", "TEST"});
    ASSERT_TRUE(run.Running()) << run.RunErrorReport();
    EXPECT_EQ(core.next_qso, c.contacts + 1);
    EXPECT_EQ(run.CursorRow() - 9, c.contacts + 1);
  }
}

TEST_F(SpineTest, DamagedLogLoadsWithEveryTextClampedToItsField) {
  std::string bytes = BandLogBytes(Contacts(2));
  // Contact 2: every length byte far above its field, foreign bytes after.
  std::string garbage(kQsoRecordSize, '\xB1');
  for (size_t offset : {0, 5, 12, 17, 32, 36, 40, 45, 49}) garbage[offset] = '\xFF';
  bytes.replace(kQsoRecordSize, kQsoRecordSize, garbage);
  h.WriteFile("TEST.144", bytes);
  StartAtMainScreen();
  EXPECT_EQ(LogText(8, 1, 5), Call(1));
  EXPECT_EQ(LogText(8, 2, 14), std::string(14, '\xB1'));  // shown as it is, 14 characters
  EXPECT_EQ(LogText(22, 2, 1), " ");                      // nothing beyond the field
  EXPECT_EQ(core.next_qso, 3);
  TypeContact("OK1ABC", "1", "JO69JJ");
  std::vector<QsoRecord> log = LogFile();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].call.Get(), "OK1ABC");
}

TEST_F(SpineTest, BandChangeCreatesAnEmptyLogAndComesBack) {
  h.WriteFile("TEST.144", BandLogBytes(Contacts(2)));
  StartAtMainScreen();
  h.Key(key::Alt('3'));
  EXPECT_TRUE(h.FileExists("TEST.432"));
  EXPECT_EQ(h.ReadFile("TEST.432"), "");
  EXPECT_EQ(core.current_band, 3);
  EXPECT_EQ(core.next_qso, 1);
  EXPECT_EQ(core.score, 0);
  EXPECT_EQ(LogText(8, 1, 14), std::string(14, ' '));
  EXPECT_EQ(LogText(26, 1, 4), " 001");
  EXPECT_EQ(CursorWindowRow(), 1);

  TypeContact("OK1ABC", "1", "JO69JJ");
  EXPECT_EQ(LogFile("TEST.432").size(), 1u);

  h.Key(key::Alt('2'));
  EXPECT_EQ(core.current_band, 2);
  EXPECT_EQ(core.next_qso, 3);
  EXPECT_EQ(LogText(8, 1, 5), Call(1));
  EXPECT_EQ(LogText(8, 2, 5), Call(2));
  EXPECT_EQ(CursorWindowRow(), 3);
  EXPECT_EQ(LogFile().size(), 2u);
}

// A change to a stored contact is on disk before the next key is read, as a
// store is: kill -9 or a power cut cannot bring a cancelled contact back.
TEST_F(SpineTest, ACancelledContactReachesTheFileAtOnce) {
  const std::string original = BandLogBytes(Contacts(3));
  h.WriteFile("TEST.144", original);
  StartAtMainScreen();
  h.Key(key::kUp);  // contact 3
  h.Key(key::Alt('w'));
  EXPECT_EQ(LogText(41, 3, 6), std::string(6, '\xFE'));
  EXPECT_EQ(LogText(53, 3, 5), "    0");
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    std::vector<QsoRecord> log = LogFile();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].locator.Get(), std::string(6, '\xFE'));
    EXPECT_EQ(log[2].Points(), 0);
    EXPECT_EQ(log[2].call.Get(), Call(3));
    EXPECT_EQ(log[1].locator.Get(), "JO69JJ");
    EXPECT_EQ(h.ReadFile("TEST.144").substr(0, 2 * kQsoRecordSize), original.substr(0, 2 * kQsoRecordSize));
  };
  check("at once");

  // A band change keeps it.
  h.Key(key::Alt('3'));
  h.Key(key::Alt('2'));
  EXPECT_EQ(LogText(41, 3, 6), std::string(6, '\xFE'));
  check("after a band change");

  QuitConfirmed();
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 0) << h.RunErrorReport();
  check("after the quit");
}

TEST_F(SpineTest, AnEditedStoredContactReachesTheFileAtOnce) {
  h.WriteFile("TEST.144", BandLogBytes(Contacts(3)));
  StartAtMainScreen();
  h.Key(key::kUp);
  h.Key(key::kUp);  // contact 2
  h.Key(key::kBackspace);
  h.Type("X");
  EXPECT_EQ(LogFile()[1].call.Get(), Call(2).substr(0, Call(2).size() - 1) + "X");
  h.Key(key::kDown);
  EXPECT_EQ(LogFile().size(), 3u);
  EXPECT_EQ(LogFile()[1].call.Get(), Call(2).substr(0, Call(2).size() - 1) + "X");
  EXPECT_EQ(LogFile()[0].call.Get(), Call(1));
}

// A file holding more contacts than the band's records: the first ones are
// loaded, no new contact is stored, and the quit keeps every contact of the
// file.
TEST_F(SpineTest, LogLongerThanTheCapacityKeepsItsTailAndRefusesNewContacts) {
  std::vector<QsoRecord> qsos;
  for (int n = 1; n <= kMaxLogCapacity + 1; ++n) qsos.push_back(TestContact(n, {.call = "OK1AB", .locator = "JO69JJ"}));
  const std::string original = BandLogBytes(qsos);
  h.WriteFile("TEST.144", original);
  StartAtMainScreen();
  EXPECT_EQ(core.capacity, kMaxLogCapacity);
  EXPECT_EQ(core.next_qso, kMaxLogCapacity);  // the last record is the entry line
  EXPECT_NE(h.ScreenText().find("LOG FULL"), std::string::npos);

  TypeContact("OK1ABC", "1", "JO69JJ");
  EXPECT_NE(h.ScreenText().find("QSO NOT STORED"), std::string::npos);
  EXPECT_EQ(core.next_qso, kMaxLogCapacity);
  EXPECT_EQ(h.ReadFile("TEST.144"), original);

  QuitConfirmed();
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(h.ReadFile("TEST.144"), original);
}

}  // namespace
