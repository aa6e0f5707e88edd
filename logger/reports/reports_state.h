// The reports' program-wide state: the country table while it is loaded, the
// countries worked with their contact counts, and the values of the print
// dialog, which the contest report reuses. One struct, defined in
// reports_state.cpp; only the files of this folder change it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/country_file.h"

struct WorkedCountry {
  std::string code;     // at most 3 characters
  uint32_t count = 0;   // contacts with that country
};

// What the operator typed into the print dialog, each cut to its field.
struct PrintDialogValues {
  std::string contest_name;  // at most 35
  std::string transmitter;   // at most 35
  std::string power;         // at most 4
  std::string receiver;      // at most 35
  std::string antenna;       // at most 35
  std::string height;        // at most 4, metres above sea level
  int lines_per_page = 30;   // 30..70
};

struct ReportsState {
  // --- Country file ------------------------------------------------------
  CountryTable country_table;      // loaded only while a count runs
  CountryIndex country_index;      // its prefixes by their text, for counting a whole log
  bool country_table_loaded = false;
  // --- Countries worked -----------------------------------------------------
  // In the order first met. It grows as needed, so no count is ever dropped;
  // only the Alt-C list is limited to what its window holds.
  std::vector<WorkedCountry> worked_countries;
  std::unordered_map<std::string, size_t> worked_index;  // code -> its place in the list
  // --- Print dialog -----------------------------------------------------------
  PrintDialogValues print;
};

extern ReportsState reports;

void ResetReportsState();
