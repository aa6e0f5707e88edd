// The score and the statistics panel of the current band.
//
// The counters live in CoreState (score, best distance, SSB and CW counts,
// the worked-square list); this file keeps them and draws the panel at screen
// columns 62-80, rows 2-22. Counting comes in two forms: CountNewQso for a
// contact just stored (its mode is CurrentMode) and CountLoadedQso for a
// contact read back or recounted (its mode is its own mode text). The
// worked-square list grows as needed, so no square is ever left uncounted.
// Nothing but DrawStatistics draws the panel; values that change elsewhere
// (operating time) show as of the last redraw.
#include "logger/core/statistics.h"

#include <string>

#include "formats/band_table.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/cw/cw_state.h"
#include "logger/locator/geometry.h"
#include "logger/locator/locator_state.h"
#include "platform/pc.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

constexpr int32_t kTicksPerHour = 65535;
constexpr int32_t kTicksPerMinute = 1094;
constexpr uint8_t kModeHighlightMask = 0x50;

// Code page 437 box characters of the large digits.
constexpr char kTL = static_cast<char>(201), kH = static_cast<char>(205), kTR = static_cast<char>(187),
               kV = static_cast<char>(186), kBL = static_cast<char>(200), kBR = static_cast<char>(188),
               kUpT = static_cast<char>(202), kLeftT = static_cast<char>(185), kRightT = static_cast<char>(204);

struct Glyph {
  char ch;
  char rows[3][3];
};

// ":" is drawn as a G, so the 10 GHz label " 10:" reads 10G.
constexpr Glyph kGlyphs[] = {
    {'0', {{kTL, kH, kTR}, {kV, ' ', kV}, {kBL, kH, kBR}}},
    {'1', {{' ', kTR, ' '}, {' ', kV, ' '}, {' ', kUpT, ' '}}},
    {'2', {{kTL, kH, kTR}, {kTL, kH, kBR}, {kBL, kH, kBR}}},
    {'3', {{kTL, kH, kTR}, {' ', kH, kLeftT}, {kBL, kH, kBR}}},
    {'4', {{kTL, ' ', ' '}, {kBL, kH, kLeftT}, {' ', ' ', kUpT}}},
    {'5', {{kTL, kH, kTR}, {kBL, kH, kTR}, {kBL, kH, kBR}}},
    {'6', {{kTL, kH, kTR}, {kRightT, kH, kTR}, {kBL, kH, kBR}}},
    {'7', {{kTL, kH, kTR}, {' ', ' ', kV}, {' ', ' ', kUpT}}},
    {'8', {{kTL, kH, kTR}, {kRightT, kH, kLeftT}, {kBL, kH, kBR}}},
    {'9', {{kTL, kH, kTR}, {kBL, kH, kLeftT}, {kBL, kH, kBR}}},
    {':', {{kTL, kH, kTR}, {kV, kTL, kTR}, {kBL, kH, kBR}}},
};

const Glyph* FindGlyph(char ch) {
  for (const Glyph& g : kGlyphs) {
    if (g.ch == ch) return &g;
  }
  return nullptr;  // a blank, or a character without a glyph: nothing drawn
}

std::string RightAligned(long long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

void WriteAtCursor(int column, int row, const std::string& text) {
  pc::GotoXY(column, row);
  pc::Write(text);
}

std::string Rule(int count) { return std::string(count, kH); }

std::string Square(const QsoRecord& qso) { return qso.locator.Get().substr(0, 4); }

}  // namespace

std::optional<int16_t> ScoreQso(const QsoRecord& qso, bool duplicate, double own_lat, double own_lon) {
  const std::string locator = qso.locator.Get();
  if (locator.empty()) return 0;
  if (LocatorError(locator, CancelledMark())) return std::nullopt;
  if (duplicate || locator == CancelledMark()) return 0;
  double lon = 0, lat = 0, azimuth = 0;
  int16_t km = 0;
  LocatorToLonLat(locator, lon, lat);
  DistanceAzimuth(own_lat, lat, own_lon, lon, km, azimuth);
  return km;
}

void BigText(int column, int row, const std::string& text) {
  const size_t count = text.size() < 4 ? text.size() : 4;
  for (size_t k = 0; k < count; ++k) {
    const Glyph* glyph = FindGlyph(text[k]);
    if (glyph == nullptr) continue;
    for (int r = 0; r < 3; ++r) {
      WriteAtCursor(column + 4 * static_cast<int>(k), row + r, std::string(glyph->rows[r], 3));
    }
  }
}

bool AddWorkedSquare(const std::string& square) {
  if (square.empty() || square == CancelledMark().substr(0, 4)) return false;
  for (const std::string& entry : core.worked_squares) {
    if (entry == square) return false;
  }
  core.worked_squares.push_back(square);
  return true;
}

void CountNewQso(const QsoRecord& qso) {
  const int16_t points = qso.Points();
  if (points > static_cast<int32_t>(core.best_distance)) core.best_distance = static_cast<uint16_t>(points);
  core.score += points;
  AddWorkedSquare(Square(qso));
  if (core.current_mode.load(std::memory_order_relaxed) == kModeSsb) {
    ++core.ssb_count;
  } else {
    ++core.cw_count;
  }
}

void CountLoadedQso(const QsoRecord& qso) {
  const int16_t points = qso.Points();
  AddWorkedSquare(Square(qso));
  core.score += points;
  if (points >= 0 && points > static_cast<int32_t>(core.best_distance)) {
    core.best_distance = static_cast<uint16_t>(points);
  }
  if (qso.mode.Get() == "SSB") {
    ++core.ssb_count;
  } else {
    ++core.cw_count;
  }
}

void ZeroStatistics() {
  core.score = 0;
  core.best_distance = 0;
  core.ssb_count = 0;
  core.cw_count = 0;
  core.worked_squares.clear();
}

void RecountLog(int n) {
  if (core.duplicate && InLog(n)) Qso(n).SetPoints(0);
  ZeroStatistics();
  for (int i = 1; i < core.next_qso && InLog(i); ++i) CountLoadedQso(Qso(i));
}

void DrawStatistics() {
  pc::TextBackground(3);
  pc::Window(kStatisticsLeft, kStatisticsTop, kStatisticsRight, kStatisticsBottom);
  pc::ClrScr();
  pc::TextColor(15);

  BigText(2, 2, Band(core.current_band).label);
  // A full band log has no record NextQso: its number is shown all the same.
  const std::string serial = InLog(core.next_qso) ? Qso(core.next_qso).serial_sent.Get() : SerialText(core.next_qso);
  BigText(2, 6, ZeroFill(serial));

  const int contacts = core.ssb_count + core.cw_count;
  const int32_t operating_ticks = cw.operating_time.load(std::memory_order_relaxed);

  WriteAtCursor(2, 1, Rule(5) + " BAND " + Rule(6));
  WriteAtCursor(2, 5, Rule(5) + " SER.Nr " + Rule(4));
  // The own locator is cut to its six characters so the rule keeps its row.
  WriteAtCursor(2, 9, Rule(5) + " " + locator_state.own_locator.substr(0, 6) + " " + Rule(4));
  WriteAtCursor(2, 10, "SCORE");
  WriteAtCursor(11, 10, RightAligned(core.score, 7));
  WriteAtCursor(2, 11, Rule(17));
  WriteAtCursor(2, 12, "km/QSO");
  if (contacts > 0) WriteAtCursor(12, 12, RealToStr(static_cast<double>(core.score) / contacts, 6, 1));
  WriteAtCursor(2, 13, "QSO/h");
  if (operating_ticks > kTicksPerHour) {
    const double hours = static_cast<double>(operating_ticks) / kTicksPerHour;
    WriteAtCursor(13, 13, RealToStr((core.next_qso - 1) / hours, 5, 1));
  } else {
    WriteAtCursor(13, 13, RightAligned(contacts, 5));
  }
  WriteAtCursor(2, 14, "LOC WKD");
  WriteAtCursor(13, 14, RightAligned(static_cast<long long>(core.worked_squares.size()), 5));
  WriteAtCursor(2, 15, "ODX(km)");
  WriteAtCursor(13, 15, RightAligned(core.best_distance, 5));
  WriteAtCursor(2, 16, "DB SIZE");
  WriteAtCursor(13, 16, RightAligned(core.database_size, 5));
  const int32_t ticks = operating_ticks < 0 ? 0 : operating_ticks;
  WriteAtCursor(2, 17, "ACT.TIME  " + RightAligned(ticks / kTicksPerHour, 2) + "h" +
                           RightAligned((ticks % kTicksPerHour) / kTicksPerMinute, 2) + "m");
  WriteAtCursor(2, 18, Rule(17));
  WriteAtCursor(3, 19, "QSO SSB");
  WriteAtCursor(13, 19, RightAligned(core.ssb_count, 5));
  WriteAtCursor(3, 20, "QSO CW");
  WriteAtCursor(13, 20, RightAligned(core.cw_count, 5));
  WriteAtCursor(2, 21, Rule(17));

  const int mode_row = core.current_mode.load(std::memory_order_relaxed) == kModeSsb ? 19 : 20;
  InvertRun(2, mode_row, 17, kModeHighlightMask);

  pc::TextBackground(2);
  LogWindowCurrent();
}

void SetDatabaseSize(int records) { core.database_size = records; }
