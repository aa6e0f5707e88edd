// The band table: log file extensions and labels.
#include "formats/band_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares the name and label texts of bands 1 to 8 with literals, then tries indexes outside that
// range. BandLogFileName joins a base name, a dot and the band's extension.
TEST(BandTable, EveryBand) {
  struct Case {
    int index;
    const char *extension, *label, *other_band_label;
  };
  const Case cases[] = {
      {1, "50", "  50", "00050"},   {2, "144", " 144", "00144"}, {3, "432", " 432", "00432"},
      {4, "1G2", "1296", "01296"},  {5, "2G3", "2320", "02320"}, {6, "3G4", "3400", "03400"},
      {7, "5G6", "5668", "05668"},  {8, "10G", " 10:", "10368"},
  };
  for (const Case& c : cases) {
    const BandInfo& band = Band(c.index);
    EXPECT_STREQ(band.extension, c.extension) << c.index;
    EXPECT_STREQ(band.label, c.label) << c.index;
    // Labels are four characters wide, blank-padded on the left where shorter.
    EXPECT_EQ(std::string(band.label).size(), 4u) << c.index;
    EXPECT_STREQ(band.other_band_label, c.other_band_label) << c.index;
    EXPECT_EQ(BandLogFileName("TEST", c.index), std::string("TEST.") + c.extension) << c.index;
  }
}

// Indexes below 1 give band 1 and those above 8 give band 8, so 0 yields "50" and 9 yields "10G".
TEST(BandTable, OutOfRangeIndexesAreClamped) {
  EXPECT_STREQ(Band(0).extension, "50");
  EXPECT_STREQ(Band(-5).extension, "50");
  EXPECT_STREQ(Band(9).extension, "10G");
  EXPECT_EQ(BandLogFileName("CUP", 2), "CUP.144");
}

}  // namespace
