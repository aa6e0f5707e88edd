// The eight bands, index 1..8. The logger starts on band 2 (144 MHz).
#pragma once

#include <string>

constexpr int kBandCount = 8;

struct BandInfo {
  const char* name;              // "144 MHz"
  const char* extension;         // log file extension: "144"
  const char* label;             // statistics panel and database lookup: " 144"
  const char* other_band_label;  // other-band check: "00144"
};

// Band index 1..8; anything else is clamped into range.
const BandInfo& Band(int index);
std::string BandLogFileName(const std::string& contest, int band);  // "TEST.144"
