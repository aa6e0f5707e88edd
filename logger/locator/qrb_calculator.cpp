// The QRB calculator: a small window that asks for a locator again and again
// until Esc. A locator in error is offered again as typed, for correction;
// after a result the calculator waits for a key without reading it, so that
// key starts the next locator.
#include "logger/locator/qrb_calculator.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "formats/qso_record.h"
#include "logger/locator/geometry.h"
#include "logger/locator/locator_state.h"
#include "platform/pc.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

constexpr int kValueColumn = 17;
constexpr int kLocatorWidth = 7;  // one more than a locator, so a typing slip shows and is refused
constexpr char kDegree = static_cast<char>(248);
constexpr uint32_t kKeyPollMs = 10;

// The locator test looks at six characters only; a seventh is refused here.
bool Refused(const std::string& locator) {
  return locator.size() != 6 || LocatorError(locator, CancelledMark()) || locator == CancelledMark();
}

void WriteValue(int row, const std::string& text) {
  pc::GotoXY(kValueColumn, row);
  pc::Write(text);
}

// An angle without its sign, one decimal, the degree sign and the hemisphere.
std::string Coordinate(double degrees, const char* positive, const char* negative) {
  return RealToStr(std::fabs(degrees), 2, 1) + kDegree + (degrees < 0 ? negative : positive);
}

}  // namespace

void QrbCalculator() {
  pc::TextBackground(5);
  OpenWindow(48, 2, 77, 8, " from " + locator_state.own_locator + " ", 11, 12);
  pc::ClrScr();
  const char* const labels[] = {"To LOC    -", "QRB (km)  -", "Azimuth   -", "Latitude  -", "Longitude -"};
  for (int row = 1; row <= 5; ++row) {
    pc::GotoXY(4, row);
    pc::Write(labels[row - 1]);
  }
  for (;;) {
    std::string locator;
    uint8_t exit = kExitEditing;
    do {
      EditField(kValueColumn, 1, kLocatorWidth, locator, exit);
    } while (Refused(locator) && exit != kExitEsc);
    if (exit == kExitEsc) break;

    double lon = locator_state.own_lon, lat = locator_state.own_lat, azimuth = 0;
    LocatorToLonLat(locator, lon, lat);
    int16_t km = 0;
    DistanceAzimuth(locator_state.own_lat, lat, locator_state.own_lon, lon, km, azimuth);
    WriteValue(2, std::to_string(km) + "    ");
    WriteValue(3, RealToStr(azimuth, 2, 0) + kDegree + "   ");
    WriteValue(4, Coordinate(lat, " N  ", " S  "));
    WriteValue(5, Coordinate(lon, " E  ", " W  "));
    while (!pc::KeyPressed()) pc::DelayMs(kKeyPollMs);
  }
  CloseWindow();
  pc::TextBackground(2);
}
