// Score and statistics: the counters behind the panel and the panel itself.
#include <string>
#include <vector>

#include "formats/qso_record.h"
#include "logger/core/statistics.h"
#include "logger_fixture.h"

namespace {

// A scored contact: only its call, mode, locator and points are set.
QsoRecord Scored(int n, const std::string& locator, int points, const std::string& mode = "SSB") {
  return TestContact(n, {.call = "OK" + std::to_string(n) + "QK", .locator = locator, .points = points, .mode = mode,
                         .serial_received = "", .date = "", .time = "", .report_sent = "", .report_received = ""});
}

void CountAll() {
  ZeroStatistics();
  for (int n = 1; n < core.next_qso; ++n) CountLoadedQso(Qso(n));
}

// Panel positions are relative: column 1 = screen column 62, row 1 = screen row 2.
std::string PanelText(const pc::harness::Harness& h, int column, int row, int length) {
  return h.Text(61 + column, 1 + row, length);
}

class StatisticsTest : public LoggerTest {};

TEST_F(StatisticsTest, LoadedLogTotalsAndPanel) {
  h.Start(
      [&](int, char**) {
        locator_state.own_locator = "JO59JJ";
        UseLog({Scored(1, "JO60AA", 120), Scored(2, "JN58TD", 350, "CW "), Scored(3, "JO60AB", 0)});
        CountAll();
        DrawStatistics();
        return 0;
      },
      {"quokalog"});
  EXPECT_EQ(core.score, 470);
  EXPECT_EQ(core.best_distance, 350);
  EXPECT_EQ(core.ssb_count, 2);
  EXPECT_EQ(core.cw_count, 1);
  EXPECT_EQ(core.worked_squares, (std::vector<std::string>{"JO60", "JN58"}));

  const std::string rule(17, '\xCD');
  EXPECT_EQ(PanelText(h, 2, 1, 17), "\xCD\xCD\xCD\xCD\xCD BAND \xCD\xCD\xCD\xCD\xCD\xCD");
  EXPECT_EQ(PanelText(h, 2, 9, 17), "\xCD\xCD\xCD\xCD\xCD JO59JJ \xCD\xCD\xCD\xCD");
  const struct {
    int column, row;
    const char* text;
  } cells[] = {
      {2, 10, "SCORE"},   {11, 10, "    470"}, {2, 11, "\xCD\xCD\xCD"}, {2, 12, "km/QSO"}, {12, 12, " 156.7"},
      {2, 13, "QSO/h"},   {13, 13, "    3"},  // under an hour: the plain count
      {2, 14, "LOC WKD"}, {13, 14, "    2"},  {2, 15, "ODX(km)"},       {13, 15, "  350"},
      {2, 16, "DB SIZE"}, {13, 16, "    0"},  {3, 19, "QSO SSB"},       {13, 19, "    2"},
      {3, 20, "QSO CW"},  {13, 20, "    1"},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(PanelText(h, c.column, c.row, static_cast<int>(std::string(c.text).size())), c.text)
        << "panel " << c.column << "," << c.row;
  }
  EXPECT_EQ(PanelText(h, 2, 21, 17), rule);
  EXPECT_EQ(h.Attr(63, 11), 0x3F);  // white on cyan
  EXPECT_EQ(h.Attr(80, 22) & 0xF0, 0x30);
}

TEST_F(StatisticsTest, WorkedSquares) {
  UseLog({Scored(1, "JO59AB", 10), Scored(2, "JO59XX", 10), Scored(3, CancelledMark(), 0),
          Scored(4, "", 0), Scored(5, "IO91WM", 10)});
  CountAll();
  EXPECT_EQ(core.worked_squares, (std::vector<std::string>{"JO59", "IO91"}));
  EXPECT_EQ(core.ssb_count, 5);  // a cancelled contact still counts as a contact of its mode

  EXPECT_FALSE(AddWorkedSquare(""));
  EXPECT_FALSE(AddWorkedSquare(CancelledMark().substr(0, 4)));
  EXPECT_FALSE(AddWorkedSquare("JO59"));
  EXPECT_TRUE(AddWorkedSquare("JN58"));

  // More squares than the old fixed list held are all counted.
  ZeroStatistics();
  int added = 0;
  for (char a = 'A'; a <= 'R'; ++a)
    for (char b = 'A'; b <= 'R'; ++b) added += AddWorkedSquare(std::string{a, b, '0', '0'});
  EXPECT_EQ(added, 324);
  EXPECT_EQ(core.worked_squares.size(), 324u);
}

TEST_F(StatisticsTest, NewContactByModeAndRecountOfAnEditedDuplicate) {
  UseLog({Scored(1, "JO60AA", 120), Scored(2, "JO61AA", 200, "CW ")});
  CountAll();
  // A new contact counts in CurrentMode; a negative distance is no ODX.
  core.current_mode = kModeCw;
  QsoRecord fresh = Scored(3, "JO62AA", -5, "SSB");
  core.log[3] = fresh;
  core.next_qso = 4;
  CountNewQso(fresh);
  EXPECT_EQ(core.score, 315);
  EXPECT_EQ(core.best_distance, 200);
  EXPECT_EQ(core.cw_count, 2);
  EXPECT_EQ(core.worked_squares.size(), 3u);

  // Contact 2 edited and stored again as a duplicate: its points go, and the
  // recount takes each contact's own mode text.
  core.duplicate = true;
  RecountLog(2);
  EXPECT_EQ(Qso(2).Points(), 0);
  EXPECT_EQ(core.score, 115);
  EXPECT_EQ(core.best_distance, 120);
  EXPECT_EQ(core.ssb_count, 2);
  EXPECT_EQ(core.cw_count, 1);
  EXPECT_EQ(core.worked_squares.size(), 3u);
}

TEST_F(StatisticsTest, RatesAndOperatingTime) {
  h.Start(
      [&](int, char**) {
        std::vector<QsoRecord> log;
        for (int i = 1; i <= 40; ++i) log.push_back(Scored(i, "JO60AA", 100));
        UseLog(log);
        CountAll();
        cw.operating_time = 131070;  // two hours of slow ticks
        DrawStatistics();
        return 0;
      },
      {"quokalog"});
  EXPECT_EQ(PanelText(h, 13, 13, 5), " 20.0");
  EXPECT_EQ(PanelText(h, 2, 17, 16), "ACT.TIME   2h 0m");
}

TEST_F(StatisticsTest, ActTimeHoursAndMinutesRightAligned) {
  h.Start(
      [&](int, char**) {
        UseLog({});
        cw.operating_time = 65535 + 5 * 1094;
        DrawStatistics();
        return 0;
      },
      {"quokalog"});
  EXPECT_EQ(PanelText(h, 2, 17, 16), "ACT.TIME   1h 5m");
  EXPECT_EQ(PanelText(h, 12, 12, 6), "      ");  // no contacts: km/QSO left out
  EXPECT_EQ(PanelText(h, 13, 13, 5), "  0.0");
}

TEST_F(StatisticsTest, BigBandAndSerialAndTheModeHighlight) {
  h.Start(
      [&](int, char**) {
        std::vector<QsoRecord> log;
        for (int i = 1; i <= 11; ++i) log.push_back(Scored(i, "JO60AA", 100));
        UseLog(log);
        core.current_band = 8;
        core.current_mode = kModeCw;
        DrawStatistics();
        return 0;
      },
      {"quokalog"});
  // " 10:" in large characters: blank, 1, 0 and the G glyph, 4 columns apart.
  EXPECT_EQ(PanelText(h, 2, 2, 15), "     \xBB  \xC9\xCD\xBB \xC9\xCD\xBB");
  EXPECT_EQ(PanelText(h, 2, 3, 15), "     \xBA  \xBA \xBA \xBA\xC9\xBB");
  EXPECT_EQ(PanelText(h, 2, 4, 15), "     \xCA  \xC8\xCD\xBC \xC8\xCD\xBC");
  // Serial of contact 12: " 012".
  EXPECT_EQ(PanelText(h, 2, 6, 15), "    \xC9\xCD\xBB  \xBB  \xC9\xCD\xBB");
  EXPECT_EQ(PanelText(h, 2, 7, 15), "    \xBA \xBA  \xBA  \xC9\xCD\xBC");
  EXPECT_EQ(PanelText(h, 2, 8, 15), "    \xC8\xCD\xBC  \xCA  \xC8\xCD\xBC");
  // CW is the highlighted line: 17 cells from panel column 2, attribute XOR 50h.
  EXPECT_EQ(h.Attr(64, 21), 0x3F ^ 0x50);
  EXPECT_EQ(h.Attr(63, 21) & 0xF0, 0x60);
  EXPECT_EQ(h.Attr(79, 21) & 0xF0, 0x60);
  EXPECT_EQ(h.Attr(80, 21) & 0xF0, 0x30);
  EXPECT_EQ(h.Attr(64, 20), 0x3F);
}

TEST_F(StatisticsTest, EveryDigitGlyph) {
  h.Start(
      [&](int, char**) {
        pc::TextBackground(0);
        pc::TextColor(7);
        pc::ClrScr();
        BigText(1, 1, "0123");
        BigText(1, 4, "4567");
        BigText(1, 7, "89:");
        return 0;
      },
      {"quokalog"});
  const std::string expected[] = {
      "\xC9\xCD\xBB  \xBB  \xC9\xCD\xBB \xC9\xCD\xBB", "\xBA \xBA  \xBA  \xC9\xCD\xBC  \xCD\xB9",
      "\xC8\xCD\xBC  \xCA  \xC8\xCD\xBC \xC8\xCD\xBC", "\xC9   \xC9\xCD\xBB \xC9\xCD\xBB \xC9\xCD\xBB",
      "\xC8\xCD\xB9 \xC8\xCD\xBB \xCC\xCD\xBB   \xBA", "  \xCA \xC8\xCD\xBC \xC8\xCD\xBC   \xCA",
      "\xC9\xCD\xBB \xC9\xCD\xBB \xC9\xCD\xBB", "\xCC\xCD\xB9 \xC8\xCD\xB9 \xBA\xC9\xBB",
      "\xC8\xCD\xBC \xC8\xCD\xBC \xC8\xCD\xBC",
  };
  for (int r = 0; r < 9; ++r) EXPECT_EQ(h.RowText(r + 1), expected[r]) << "row " << r + 1;
}

}  // namespace
