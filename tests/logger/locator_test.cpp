// Locator geometry: the positions, distances and azimuths the scores rest on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "formats/qso_record.h"
#include "logger/locator/geometry.h"
#include "logger/locator/locator_line.h"
#include "logger_fixture.h"

namespace {

double Centre(const std::string& locator, bool latitude) {
  double lon = 999, lat = 999;
  LocatorToLonLat(locator, lon, lat);
  return latitude ? lat : lon;
}

struct Path {
  int16_t km;
  double azimuth;
};

Path From(const std::string& from, const std::string& to) {
  double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
  LocatorToLonLat(from, lon1, lat1);
  LocatorToLonLat(to, lon2, lat2);
  Path p{-1, -1};
  DistanceAzimuth(lat1, lat2, lon1, lon2, p.km, p.azimuth);
  return p;
}

double OneDecimal(double x) { return std::round(x * 10) / 10; }

TEST(LocatorGeometry, SubSquareCentres) {
  struct Case {
    const char* locator;
    double lon, lat;
  } cases[] = {
      {"JO59JJ", 10.791667, 59.395833},
      {"JJ00AA", 0.041667, 0.020833},
      {"AA00AA", -179.958333, -89.979167},
      {"RR99XX", 179.958333, 89.979167},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locator);
    EXPECT_NEAR(Centre(c.locator, false), c.lon, 1e-6);
    EXPECT_NEAR(Centre(c.locator, true), c.lat, 1e-6);
  }
}

TEST(LocatorGeometry, CoordinateOutsideFieldLettersIsLeftAlone) {
  double lon = 1.5, lat = 2.5;
  LocatorToLonLat("S059JJ", lon, lat);  // neither S nor 0 is a field letter
  EXPECT_EQ(lon, 1.5);
  EXPECT_EQ(lat, 2.5);
  LocatorToLonLat("JZ59JJ", lon, lat);  // longitude converts, latitude stays
  EXPECT_NEAR(lon, 10.791667, 1e-6);
  EXPECT_EQ(lat, 2.5);
  LocatorToLonLat("", lon, lat);  // nothing to read, nothing read past the end
  EXPECT_NEAR(lon, 10.791667, 1e-6);
}

TEST(LocatorGeometry, DistanceAndAzimuthTable) {
  struct Case {
    const char* from;
    const char* to;
    int km;
    double azimuth;  // to one decimal, as the locator line shows it
  } cases[] = {
      {"JO59JJ", "JO69JJ", 113, 89.1},   {"JO59JJ", "JO49JJ", 113, 270.9}, {"JO59JJ", "JO59JK", 4, 0.0},
      {"JO59JJ", "JO59JI", 4, 180.0},    {"JO59JJ", "JO59KJ", 4, 90.0},    {"JO59JJ", "IO91WM", 1111, 222.8},
      {"JO59JJ", "JN58TD", 1253, 177.2}, {"JO59JJ", "FN42AA", 5720, 289.4},
      // Across the 180 degree meridian the shorter arc decides east or west.
      {"RO95XA", "AO05AA", 5, 90.0},     {"AO05AA", "RO95XA", 5, 270.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    const Path p = From(c.from, c.to);
    EXPECT_EQ(p.km, c.km);
    EXPECT_EQ(OneDecimal(p.azimuth), c.azimuth);
  }
}

TEST(LocatorGeometry, GuardedEdges) {
  // The same sub-square: 0 km and a fixed azimuth, no NaN.
  Path same = From("JO59JJ", "JO59JJ");
  EXPECT_EQ(same.km, 0);
  EXPECT_FALSE(std::isnan(same.azimuth));

  // Beyond a quarter circle the half circle of 20010 km is added.
  EXPECT_EQ(From("AA00AA", "RR99XX").km, 20005);

  // Opposite sub-squares are a half circle away, never 0: whether rounding
  // leaves a trace of the sine (the first pair) or none at all (the second).
  for (const auto& [from, to] : {std::pair{"JJ00AA", "AI09AX"}, std::pair{"AA00AA", "JR09AX"}}) {
    SCOPED_TRACE(std::string(from) + " -> " + to);
    const Path opposite = From(from, to);
    EXPECT_GE(opposite.km, 20009);
    EXPECT_LE(opposite.km, 20010);
    EXPECT_FALSE(std::isnan(opposite.azimuth));
  }

  // A quarter circle along the equator.
  int16_t km = 0;
  double azimuth = -1;
  DistanceAzimuth(0, 0, 0, 90, km, azimuth);
  EXPECT_EQ(km, 10017);
  EXPECT_EQ(OneDecimal(azimuth), 90.0);

  // Due north and due south of a position off the equator.
  DistanceAzimuth(40, 50, 10, 10, km, azimuth);
  EXPECT_EQ(OneDecimal(azimuth), 0.0);
  DistanceAzimuth(50, 40, 10, 10, km, azimuth);
  EXPECT_EQ(OneDecimal(azimuth), 180.0);
}

TEST(LocatorGeometry, WellFormedness) {
  struct Case {
    std::string locator;
    bool error;
  } cases[] = {
      {"JO59JJ", false},  {"AA00AA", false},         {"RR99XX", false}, {"jo59jj", true},
      {"JO59J", true},    {"JS59JJ", true},          {"JO59JY", true},  {"J059JJ", true},
      {"JOA9JJ", true},   {std::string(6, ' '), true}, {"", true},
      {CancelledMark(), false},
      // Only the first six characters are looked at.
      {"JO59JJXX", false}, {CancelledMark() + "X", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.locator + "'");
    EXPECT_EQ(LocatorError(c.locator, CancelledMark()), c.error);
  }
  // The exempt text is accepted whatever it is.
  EXPECT_FALSE(LocatorError("XYZ", "XYZ"));
}

class LocatorLineTest : public LoggerTest {};

TEST_F(LocatorLineTest, DistanceAndAzimuthOrTheError) {
  std::string good, bad;
  int cursor_column = 0, cursor_row = 0;
  h.Start(
      [&](int, char**) {
        LocatorToLonLat("JO59JJ", locator_state.own_lon, locator_state.own_lat);
        LogWindowCurrent();
        pc::GotoXY(47, 2);
        core.locator_typed = true;
        ShowLocatorLine("JO69JJ");
        cursor_column = pc::WindowLeft() + pc::WhereX() - 1;
        cursor_row = pc::WindowTop() + pc::WhereY() - 1;
        return 0;
      },
      {"quokalog"});
  EXPECT_EQ(h.Text(2, 25, 34), " QRB = 113 km     AZIM =  89.1\xF8   ");
  EXPECT_EQ(h.Attr(2, 25), 0x6F);  // white on brown
  EXPECT_FALSE(core.locator_typed);
  EXPECT_EQ(cursor_column, 48);
  EXPECT_EQ(cursor_row, 11);
}

TEST_F(LocatorLineTest, MalformedLocatorOverwritesTheLastLine) {
  h.Start(
      [&](int, char**) {
        LogWindowCurrent();
        ShowLocatorLine("JO69JJ");
        ShowLocatorLine("JO6AJJ");
        return 0;
      },
      {"quokalog"});
  EXPECT_EQ(h.Text(2, 25, 34), " ERROR IN LOC" + std::string(21, ' '));
}

}  // namespace
