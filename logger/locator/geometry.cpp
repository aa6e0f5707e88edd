// Locator geometry: the well-formedness test, the centre of a locator's
// sub-square, and the distance and azimuth between two positions.
//
// The numbers are the system's own, not the textbook ones: degrees per radian
// 57.29578, 111.3 km per degree (6377.020314 km per radian), a half circle of
// 20010 km and pi written as 3.14159266. Scores depend on them to the
// kilometre, so they stay exactly as they are. Every edge of the formulas
// (square roots of rounding noise, a zero divisor) is guarded; nothing here
// divides by zero or takes the root of a negative number.
#include "logger/locator/geometry.h"

#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29578;
constexpr double kKmPerRadian = 6377.020314;  // 57.29578 * 111.3
constexpr double kHalfCircleKm = 20010;
constexpr double kPi = 3.14159266;

bool InRange(char ch, char first, char last) { return ch >= first && ch <= last; }

// The character at a 0-based position, or the zero value of its kind when the
// text is shorter (callers test with LocatorError first; this only keeps a
// short text from being read past its end).
int Offset(const std::string& text, size_t i, char zero) {
  return i < text.size() ? static_cast<unsigned char>(text[i]) - zero : 0;
}

// A negative argument comes only from rounding; it is taken as 0.
double SafeSqrt(double x) { return x > 0 ? std::sqrt(x) : 0.0; }

}  // namespace

bool LocatorWellFormed(const std::string& loc) {
  return loc.size() == 6 && InRange(loc[0], 'A', 'R') && InRange(loc[1], 'A', 'R') && InRange(loc[2], '0', '9') &&
         InRange(loc[3], '0', '9') && InRange(loc[4], 'A', 'X') && InRange(loc[5], 'A', 'X');
}

bool LocatorError(const std::string& locator, const std::string& exempt) {
  const std::string loc = locator.substr(0, 6);
  if (loc == exempt.substr(0, 6)) return false;
  return !LocatorWellFormed(loc);
}

void LocatorToLonLat(const std::string& locator, double& lon, double& lat) {
  if (!locator.empty() && InRange(locator[0], 'A', 'R')) {
    lon = 20.0 * Offset(locator, 0, 'A') - 180.0 + 2.0 * Offset(locator, 2, '0') + Offset(locator, 4, 'A') / 12.0 +
          1.0 / 24.0;
  }
  if (locator.size() > 1 && InRange(locator[1], 'A', 'R')) {
    lat = 10.0 * Offset(locator, 1, 'A') - 90.0 + Offset(locator, 3, '0') + Offset(locator, 5, 'A') / 24.0 +
          1.0 / 48.0;
  }
}

void DistanceAzimuth(double lat1, double lat2, double lon1, double lon2, int16_t& km, double& azimuth) {
  const double la1 = lat1 / kDegreesPerRadian, la2 = lat2 / kDegreesPerRadian;
  const double lo1 = lon1 / kDegreesPerRadian, lo2 = lon2 / kDegreesPerRadian;

  const double c = std::sin(la1) * std::sin(la2) + std::cos(la1) * std::cos(la2) * std::cos(lo1 - lo2);
  const double s = SafeSqrt(1.0 - c * c);

  if (s == 0) {
    // Coinciding positions score 0. Opposite points (c = -1) are a half
    // circle: the formula's own limit there, not the 0 its sign would give.
    km = static_cast<int16_t>(c < 0 ? kHalfCircleKm : 0);
    azimuth = 0;
    return;
  }

  double d;
  if (c == 0) {
    d = kPi / 2 * kKmPerRadian;  // a quarter circle: 10017 km
  } else {
    d = std::atan(s / c) * kKmPerRadian;
    if (d < 0) d += kHalfCircleKm;  // the central angle exceeds 90 degrees
  }
  km = static_cast<int16_t>(std::trunc(d));

  const double a_cos = (std::sin(la2) * std::cos(la1) - std::cos(la2) * std::sin(la1) * std::cos(lo2 - lo1)) / s;
  const double q = SafeSqrt(1.0 - a_cos * a_cos);
  double a0;
  if (q == 0) {
    a0 = a_cos > 0 ? 0.0 : kPi;  // due north or due south
  } else {
    a0 = kPi / 2 - std::atan(a_cos / q);
  }
  const double delta = lo2 - lo1;
  // pi - |delta| turns the test round when the longitudes are more than a
  // half circle apart, so the shorter arc decides east or west.
  const double a = delta * (kPi - std::fabs(delta)) < 0 ? 2 * kPi - a0 : a0;
  azimuth = a / (kPi / 180.0);
}
