// The converter's state for one run: the files the operator named, the log
// in memory with the totals the EDI header claims, the header data and the
// form's insert mode. Only converter/ writes it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "converter/header_fields.h"
#include "formats/country_file.h"
#include "formats/edi_record.h"

constexpr int kMaxEdiRecords = 2500;

struct EdiTotals {
  int qso_count = 0;             // every record read, cancelled ones included
  int32_t total_points = 0;      // the stored points of all records
  int odx_points = 0;            // the first contact with the greatest points
  std::string odx_call, odx_locator;
  int new_square_count = 0;
  int country_count = 0;
};

struct ConverterState {
  // --- Files the operator named (as typed) ---------------------------------
  std::string band_log_name;
  std::string edi_name;

  // --- The log in memory ----------------------------------------------------
  int capacity = 0;                      // records the memory holds, at most 2500
  std::vector<EdiQsoRecord> records;     // contact n is records[n - 1]
  std::vector<std::string> lines;        // its EDI QSO line, same index
  EdiTotals totals;
  // The distinct first-four-character squares and country codes met so
  // far, in order; they grow as needed so the claimed counts stay right.
  std::vector<std::string> worked_squares;
  std::vector<std::string> worked_countries;
  // The same as sets, so a long log is not compared square by square.
  std::unordered_set<std::string> square_set;
  std::unordered_set<std::string> country_set;

  // --- The country table, loaded at start and kept to the end --------------
  CountryTable countries;
  CountryIndex country_index;            // the same table, for the log's many lookups

  // --- The header form ------------------------------------------------------
  EdiHeader header;
  bool insert_mode = false;              // one flag for the whole form, off at start

  // --- Ending ---------------------------------------------------------------
  // The last line the converter wrote on the screen; the terminal front end
  // prints it again once the screen is restored, so the operator still sees it.
  std::string farewell;
};

extern ConverterState converter;

void ResetConverterState();
