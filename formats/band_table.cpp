/*
 * Holds the fixed texts of the bands and looks them up by an index from 1, also to name log files.
 */
#include "formats/band_table.h"

namespace {
// Rows stand in index order: band 2 is row 1, 144 MHz.
constexpr BandInfo kBands[kBandCount] = {
    {"50 MHz", "50", "  50", "00050"},   {"144 MHz", "144", " 144", "00144"},
    {"432 MHz", "432", " 432", "00432"}, {"1.3 GHz", "1G2", "1296", "01296"},
    {"2.3 GHz", "2G3", "2320", "02320"}, {"3.4 GHz", "3G4", "3400", "03400"},
    {"5.7 GHz", "5G6", "5668", "05668"}, {"10 GHz", "10G", " 10:", "10368"},
};
}  // namespace

const BandInfo& Band(int index) {
  if (index < 1) index = 1;
  if (index > kBandCount) index = kBandCount;
  return kBands[index - 1];
}

std::string BandLogFileName(const std::string& contest, int band) {
  return contest + "." + Band(band).extension;
}
