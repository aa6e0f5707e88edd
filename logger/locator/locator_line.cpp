// The locator line: row 25, columns 2-35, shown while a locator is typed on
// the entry line. It tells at once whether the six characters are a locator
// and, if so, how far and in which direction the station is from the own
// position. The line stays until the next call overwrites it.
#include "logger/locator/locator_line.h"

#include <string>

#include "formats/qso_record.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/locator/geometry.h"
#include "logger/locator/locator_state.h"
#include "platform/pc.h"
#include "tui/utils.h"

void ShowLocatorLine(const std::string& locator) {
  const pc::ConsoleState saved = pc::GetConsoleState();
  const int cursor_column = saved.left + saved.cursor_x - 1;
  const int cursor_row = saved.top + saved.cursor_y - 1;
  LocatorLineShown();

  pc::Window(2, 25, 35, 25);
  pc::TextBackground(6);
  pc::TextColor(15);
  pc::ClrScr();
  if (LocatorError(locator, CancelledMark())) {
    pc::Write(" ERROR IN LOC");
  } else if (locator.substr(0, 6) != CancelledMark()) {
    // The cancelled mark is no position: the line is only cleared.
    double lon = locator_state.own_lon, lat = locator_state.own_lat;
    LocatorToLonLat(locator, lon, lat);
    int16_t km = 0;
    double azimuth = 0;
    DistanceAzimuth(locator_state.own_lat, lat, locator_state.own_lon, lon, km, azimuth);
    pc::Write(" QRB = " + std::to_string(km) + " km     AZIM = " + RealToStr(azimuth, 5, 1) +
              static_cast<char>(248));
  }

  LogWindowCurrent();
  pc::SetTextAttr(saved.text_attr);
  pc::TextBackground(2);
  pc::GotoXY(cursor_column - pc::WindowLeft() + 1, cursor_row - pc::WindowTop() + 1);
}
