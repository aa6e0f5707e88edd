// The QRB calculator (command QRB): distance, azimuth and position of any
// locator from the own position, without touching the log.
#pragma once

void QrbCalculator();
