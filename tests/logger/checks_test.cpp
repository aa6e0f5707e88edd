// Duplicate, instant and other-band checks, driven directly in the harness.
#include <cerrno>
#include <string>
#include <vector>

#include "formats/qso_record.h"
#include "logger/core/checks.h"
#include "logger/core/editors.h"
#include "logger_fixture.h"

namespace {

using pc::harness::SpeakerEvent;

// A logged contact of these tests: its report received tells it from the
// reports sent in the listings.
QsoRecord Logged(int n, const std::string& call, const std::string& locator = "JO59JJ", int points = 113) {
  return TestContact(n, {.call = call, .locator = locator, .points = points, .report_received = "57 "});
}

std::vector<uint16_t> Tones(const std::vector<SpeakerEvent>& events) {
  std::vector<uint16_t> tones;
  for (const SpeakerEvent& e : events) {
    if (e.frequency_hz != 0) tones.push_back(e.frequency_hz);
  }
  return tones;
}

class ChecksTest : public LoggerTest {};

TEST(NormaliseCall, SlashesBeforeAndAfterTheCall) {
  struct Case {
    const char* call;
    const char* normalised;
  } cases[] = {
      {"N0CALL", "N0CALL"},        {"N0CALL/P", "N0CALL"},      {"N0CALL/MM", "N0CALL"},
      {"DL/N0CALL", "DLN0CALL"},   {"N0C/P", "N0CP"},           {"/N0CALL", "/N0CALL"},
      {"DL/N0CALL/P", "DLN0CALL"}, {"N0CALL/P/MM", "N0CALL"},   {"OK/DL/N0CALL", "OKDL"},
      {"", ""},
      // Only the first 14 characters take part: the "/" at 16 is cut off first.
      {"ABCDEFGHIJKLMNO/P", "ABCDEFGHIJKLMN"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseCall(c.call), c.normalised) << c.call;
}

TEST_F(ChecksTest, DuplicateIsListedInRedAndFlaggedOnTheEntryLine) {
  bool dup = false;
  h.Start(
      [&](int, char**) {
        UseLog({Logged(1, "N0CALL"), Logged(2, "OK1ABC"), Logged(3, "DL/N0CALL")});
        core.entry_row = 4;
        EntryQso().call.Set("N0CALL/P");
        LogWindowCurrent();
        dup = CheckDuplicate("N0CALL/P");
        return 0;
      },
      {"quokalog"});
  ASSERT_FALSE(h.Running());
  EXPECT_TRUE(dup);
  // Only contact 1 is the same station; DL/N0CALL normalises to DLN0CALL.
  EXPECT_EQ(h.RowText(19), "    1 23-12-26  1405 N0CALL 57  001 JO59JJ SSB 113");
  EXPECT_EQ(h.Attr(2, 19), 0x1C);  // light red on blue
  EXPECT_EQ(h.RowText(20), "");
  // The call on the entry line: red, then blocks up to 13 characters.
  EXPECT_EQ(h.Text(9, 13, 13), "N0CALL/P" + std::string(5, '\xDB'));
  EXPECT_EQ(h.Attr(9, 13) & 0x0F, 12);
  EXPECT_EQ(h.Attr(21, 13) & 0x0F, 12);
  std::vector<uint16_t> expected;
  for (int j = 1; j <= 10; ++j) expected.push_back(static_cast<uint16_t>(400 + 30 * j));
  EXPECT_EQ(Tones(h.SpeakerEvents()), expected);
}

TEST_F(ChecksTest, SimilarCallsAreListedUntilTheFirstDuplicate) {
  bool dup = true;
  h.Start(
      [&](int, char**) {
        UseLog({Logged(1, "N0CA"), Logged(2, "DL/N0C"), Logged(3, "OK1ABC"), Logged(4, "N0C"),
                Logged(5, "N0CX")});
        LogWindowCurrent();
        dup = CheckDuplicate("N0C");
        return 0;
      },
      {"quokalog"});
  EXPECT_TRUE(dup);
  EXPECT_NE(h.RowText(19).find("N0CA "), std::string::npos);
  EXPECT_EQ(h.Attr(2, 19), 0x1F);  // similar: white
  EXPECT_NE(h.RowText(20).find("DL/N0C "), std::string::npos);
  EXPECT_NE(h.RowText(21).find(" N0C "), std::string::npos);
  EXPECT_EQ(h.Attr(2, 21), 0x1C);  // the duplicate: light red
  EXPECT_EQ(h.RowText(22), "");    // N0CX comes after the duplicate
}

TEST_F(ChecksTest, OldContactIsComparedOnlyWithEarlierOnesAndEmptyCallsNeverMatch) {
  bool first = true, third = false, empty = true;
  h.Start(
      [&](int, char**) {
        UseLog({Logged(1, "N0CALL"), Logged(2, ""), Logged(3, "N0CALL")});
        LogWindowCurrent();
        core.current_qso = 1;
        first = CheckDuplicate("N0CALL");
        core.current_qso = 3;
        third = CheckDuplicate("N0CALL");
        core.current_qso = 4;
        empty = CheckDuplicate("");  // as at start-up: a damaged contact without a call is no match
        return 0;
      },
      {"quokalog"});
  EXPECT_FALSE(first);
  EXPECT_TRUE(third);
  EXPECT_FALSE(empty);
  EXPECT_EQ(h.RowText(19), "");
  EXPECT_EQ(h.Attr(30, 22) & 0xF0, 0x10);  // the panel cleared to blue
}

TEST_F(ChecksTest, DuplicateReplacesCwBeingSentUnlessPartialCheck) {
  std::string after_enter, after_partial, when_idle;
  h.Start(
      [&](int, char**) {
        UseLog({Logged(1, "N0CALL")});
        LogWindowCurrent();
        cw.buffers[8] = "SRI QSO B4";
        AppendToSendQueue("N0CALL 59001");
        core.field_exit = kFieldEnter;
        CheckDuplicate("N0CALL");
        after_enter = cw.send_queue;
        cw.send_queue = "N0CALL 59001";
        core.field_exit = kFieldBandOrPartial;
        CheckDuplicate("N0CALL");
        after_partial = cw.send_queue;
        cw.send_queue.clear();
        core.field_exit = kFieldEnter;
        CheckDuplicate("N0CALL");
        when_idle = cw.send_queue;
        return 0;
      },
      {"quokalog"});
  EXPECT_EQ(after_enter, "  SRI QSO B4");
  EXPECT_EQ(after_partial, "N0CALL 59001");
  EXPECT_EQ(when_idle, "");
}

TEST_F(ChecksTest, InstantCheckColumnsAndLocatorPrefix) {
  int cursor_column = 0, cursor_row = 0;
  h.Start(
      [&](int, char**) {
        std::vector<QsoRecord> log;
        for (int i = 1; i <= 32; ++i) log.push_back(Logged(i, "N0C" + std::to_string(i)));
        log[4].call.Set("OK1ABC");  // contact 5 does not match
        UseLog(log);
        core.current_qso = 2;  // the contact being edited is not listed
        LogWindowCurrent();
        pc::GotoXY(12, 3);
        InstantCheck("N0C", false);
        cursor_column = pc::WindowLeft() + pc::WhereX() - 1;
        cursor_row = pc::WindowTop() + pc::WhereY() - 1;
        return 0;
      },
      {"quokalog"});
  // Column 3 from contact 1: 1, 3, 4, 6, 7, 8, 9; then 10..16 at column 17.
  EXPECT_EQ(h.Text(3, 19, 5), "N0C1 ");
  EXPECT_EQ(h.Text(3, 20, 5), "N0C3 ");
  EXPECT_EQ(h.Text(3, 22, 5), "N0C6 ");
  EXPECT_EQ(h.Text(3, 25, 5), "N0C9 ");
  EXPECT_EQ(h.Text(17, 19, 5), "N0C10");
  // Four columns of seven: the 28th match is the last shown.
  EXPECT_EQ(h.Text(45, 25, 5), "N0C30");
  EXPECT_EQ(h.RowText(19).find("N0C31"), std::string::npos);
  EXPECT_EQ(h.Text(59, 19, 3), "   ");
  EXPECT_EQ(cursor_column, 13);  // back where it was: log window (12,3)
  EXPECT_EQ(cursor_row, 12);
}

TEST_F(ChecksTest, InstantCheckByLocatorMatchesTheBeginningOnly) {
  h.Start(
      [&](int, char**) {
        UseLog({Logged(1, "AA1A", "JO59JJ"), Logged(2, "BB2B", "IO91WM"), Logged(3, "CC3C", "JO50AA"),
                Logged(4, "DD4D", "KJO5AA")});
        LogWindowCurrent();
        InstantCheck("JO5", true);
        return 0;
      },
      {"quokalog"});
  EXPECT_EQ(h.RowText(19), "  AA1A");
  EXPECT_EQ(h.RowText(20), "  CC3C");
  EXPECT_EQ(h.RowText(21), "");
}

TEST_F(ChecksTest, OtherBandsFromTheFiles) {
  h.WriteFile("TEST.144", BandLogBytes({Logged(1, "OK1ABC"), Logged(2, "N0CALL")}));
  h.WriteFile("TEST.432", BandLogBytes({Logged(1, "N0CALL/P")}) + "tail");  // a short tail is no contact
  h.WriteFile("TEST.50", BandLogBytes({Logged(1, "OK1ABC")}));
  h.WriteFile("TEST.1G2", "");
  h.Start(
      [&](int, char**) {
        core.contest_name = "TEST";
        LogWindowCurrent();
        CheckOtherBands("N0CALL");
        return 0;
      },
      {"quokalog"});
  ASSERT_FALSE(h.EndedByRunError());
  const std::string blocks(5, '\xDB');
  EXPECT_EQ(h.Text(4, 24, 5), "00050");
  EXPECT_EQ(h.Text(11, 24, 5), " --- ");
  EXPECT_EQ(h.Text(18, 24, 5), " --- ");
  EXPECT_EQ(h.Text(25, 24, 5), "01296");  // a file without contacts
  EXPECT_EQ(h.Text(32, 24, 5), blocks);   // no file at all
  EXPECT_EQ(h.Text(53, 24, 5), blocks);
  EXPECT_EQ(h.Attr(32, 24) & 0x0F, 7);
}

TEST_F(ChecksTest, OtherBandsReadFailureIsARunError) {
  h.WriteFile("TEST.144", BandLogBytes({Logged(1, "N0CALL")}));
  h.FailFileOp("read", 1, EIO);
  h.Start(
      [&](int, char**) {
        core.contest_name = "TEST";
        LogWindowCurrent();
        CheckOtherBands("N0CALL");
        return 0;
      },
      {"quokalog"});
  ASSERT_TRUE(h.EndedByRunError());
  EXPECT_NE(h.RunErrorReport().find("TEST.144"), std::string::npos);
  EXPECT_EQ(h.ExitCode(), 100);
}

}  // namespace

namespace {

TEST_F(ChecksTest, EntryLoopFlagsADuplicateAndStoresItWithoutPoints) {
  WriteParameterFile();
  h.WriteFile("TEST.144", BandLogBytes({Logged(1, "N0CALL", "JO69JJ", 113)}));
  StartLogger();
  ASSERT_TRUE(h.Running());
  h.Type("N0CALL/P");
  h.Key(key::kEnter);
  EXPECT_NE(h.RowText(19).find("N0CALL 57  001 JO69JJ SSB 113"), std::string::npos);
  EXPECT_EQ(h.Attr(2, 19) & 0x0F, 12);
  EXPECT_EQ(h.Text(9, 11, 13), "N0CALL/P" + std::string(5, '\xDB'));
  h.Keys({key::kEnter, key::kEnter});
  h.Type("002");
  h.Key(key::kEnter);
  h.Type("JO69JJ");
  h.Key(key::kEnter);
  const std::string file = h.ReadFile("TEST.144");
  ASSERT_EQ(file.size(), 2 * kQsoRecordSize);
  const QsoRecord stored = QsoFromBytes(file.data() + kQsoRecordSize);
  EXPECT_EQ(stored.call.Get(), "N0CALL/P");
  EXPECT_EQ(stored.Points(), 0);
  EXPECT_EQ(core.score, 113);
}

}  // namespace

namespace {

// A cancelled contact is no contact: working that station again is no
// duplicate, so the new contact is scored and nothing is zeroed. The
// cancelled one is still listed, as a similar call.
TEST_F(ChecksTest, CancelledContactIsNoDuplicate) {
  WriteParameterFile();
  QsoRecord cancelled = Logged(1, "N0CALL", CancelledMark(), 0);
  h.WriteFile("TEST.144", BandLogBytes({cancelled, Logged(2, "DL1AB", "JO69JJ", 113)}));
  StartLogger();
  ASSERT_TRUE(h.Running());
  h.Type("N0CALL");
  h.Key(key::kEnter);
  EXPECT_NE(h.RowText(19).find("N0CALL 57  001"), std::string::npos);
  EXPECT_EQ(h.Attr(2, 19) & 0x0F, 15);
  EXPECT_EQ(h.Text(9, 12, 14), "N0CALL        ");
  h.Keys({key::kEnter, key::kEnter});
  h.Type("003");
  h.Key(key::kEnter);
  h.Type("JO69JJ");
  h.Key(key::kEnter);
  const std::string file = h.ReadFile("TEST.144");
  ASSERT_EQ(file.size(), 3 * kQsoRecordSize);
  EXPECT_EQ(QsoFromBytes(file.data() + 2 * kQsoRecordSize).Points(), 113);
  EXPECT_EQ(core.score, 226);

  // Stored again from its own line, it is still no duplicate.
  h.Key(key::kUp);
  h.Keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter,
          key::kEnter});
  EXPECT_EQ(QsoFromBytes(h.ReadFile("TEST.144").data() + 2 * kQsoRecordSize).Points(), 113);
  EXPECT_EQ(core.score, 226);
}

}  // namespace
