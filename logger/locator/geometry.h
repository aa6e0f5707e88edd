// Locator geometry: well-formedness, locator to position, distance and azimuth.
#pragma once

#include <cstdint>
#include <string>

// Six characters of the locator form: letter A-R twice, two digits, letter
// A-X twice. Nothing is exempt.
bool LocatorWellFormed(const std::string& locator);
// In error unless well formed; a text equal to the exempt one (cut to six)
// passes.
bool LocatorError(const std::string& locator, const std::string& exempt);
void LocatorToLonLat(const std::string& locator, double& lon, double& lat);
void DistanceAzimuth(double lat1, double lat2, double lon1, double lon2, int16_t& km, double& azimuth);
