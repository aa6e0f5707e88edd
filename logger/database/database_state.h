// The state of the call/locator database and the notebook: one struct for the
// whole run, defined in database_state.cpp. Only logger/database/ writes it;
// others call its procedures (call_database.h, notebook.h) and may read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/call_loc_record.h"
#include "formats/notebook_record.h"

constexpr int kMaxDatabaseCapacity = 9000;
constexpr int kMaxHits = 7;
constexpr int kNotebookRecords = 1000;
constexpr int kNotebookLoadLimit = 999;  // a .NOT file is read up to its 999th record

// One entry of the hit list: a matching record's locator and band byte.
struct DatabaseHit {
  std::string locator;  // six characters
  uint8_t bands = 0;
};

struct DatabaseState {
  // --- The record table (CALL_LOC.DAT in memory) -------------------------
  // Records 1..count are records[0..count-1]; the vector holds `capacity`
  // slots while the table is loaded and none once it is released.
  std::vector<CallLocRecord> records;
  int capacity = 0;              // fixed for the run when first loaded
  int count = 0;
  bool loaded = false;           // the table is allocated and holds the file's records
  bool changed = false;          // changed in memory since the last write at OFF
  // The file's lines beyond the capacity, as read, written back after the
  // records so that a file longer than the table loses nothing.
  std::string unloaded_tail;

  // --- The hit list of the last lookup --------------------------------------
  std::array<DatabaseHit, kMaxHits> hits{};
  int hit_count = 0;             // 0..7
  bool found = false;            // at least one record matched, even beyond the seventh
  int hit_index = 0;             // the Down key's position, kept from one lookup to the next

  // --- The notebook ---------------------------------------------------------
  // Records 1..1000 are notes[0..999]; 1 .. next_free-1 are the used ones.
  std::vector<NotebookRecord> notes = std::vector<NotebookRecord>(kNotebookRecords, EmptyNotebookRecord());
  int next_free = 1;
  // Whole records of a .NOT file beyond the 999th, as read, written back
  // after the used records.
  std::string notebook_tail;
};

extern DatabaseState database;

// Back to the built-in defaults: nothing loaded, an empty notebook.
void ResetDatabaseState();
