// The logger core's program-wide state: the entry loop, the band log in
// memory, the entry-line editors and the statistics counters. One struct,
// defined in core_state.cpp; other subsystems read it and change it through
// the core's procedures.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/qso_record.h"

constexpr int kModeSsb = 1;
constexpr int kModeCw = 2;
constexpr int kMaxLogCapacity = 2000;

struct CoreState {
  // --- Contest and band -------------------------------------------------
  std::string contest_name;      // at most 8 characters, as typed or upper-cased from argv
  std::string band_log_file;     // contest name + "." + band extension
  std::string parameter_file;    // contest name + ".PAR"
  int current_band = 2;          // CurrentBand, 1..8

  // --- Entry loop -------------------------------------------------------
  uint16_t current_qso = 1;      // CurrentQso: the contact being edited
  uint16_t next_qso = 1;         // NextQso: the number the next new contact gets
  int entry_row = 1;             // EntryRow, 1..8
  uint8_t field_exit = 0;        // FieldExit of the last editor
  // CurrentMode: read by the slow tick and the keyer tick, hence atomic.
  std::atomic<uint8_t> current_mode{kModeSsb};
  std::string qso_number_text = "   1";
  bool duplicate = false;        // set by the duplicate check
  uint16_t duplicate_qso = 0;    // the contact the duplicate flag was found for
  bool send_after_log = false;   // LOC ended with "+"
  bool resend_call = false;      // call changed after the Ins message
  bool ins_sent = false;         // Ins message queued for this contact
  bool new_contest = false;      // set by the new-contest dialog (MarkNewContest)

  // --- Operating settings the entry line uses ------------------------------
  bool aurora = false;           // new contacts start with "59A" reports
  bool instant_check = false;    // the info panel follows the CALL and LOC typed

  // --- Band log in memory ------------------------------------------------
  // Records 1..capacity (index 0 unused). Record next_qso is the entry line.
  std::vector<QsoRecord> log;
  int capacity = 0;
  // Whole records of the band's file beyond those that fit, kept as read and
  // written back at quit, so a file longer than the capacity loses nothing.
  std::string unloaded_tail;
  // Records 1.. as the file holds them (in QsoToBytes form): a record in
  // memory that differs from its copy here is a change not yet written.
  std::string stored_records;

  // --- Entry-line editors -------------------------------------------------
  bool insert_mode = false;      // overwrite at start
  bool changed = false;          // the CALL or LOC text changed by the last key
  bool locator_typed = false;    // a character was typed into LOC since the locator line
  int cursor_column = 1;

  // --- Statistics of the current band -------------------------------------
  int32_t score = 0;
  uint16_t best_distance = 0;
  uint16_t ssb_count = 0;
  uint16_t cw_count = 0;
  std::vector<std::string> worked_squares;  // distinct 4-character squares, in order worked
  int database_size = 0;         // DB SIZE: the call/locator records, as the database last told
};

extern CoreState core;

// Back to the built-in defaults: the one source of them (start-up, and
// between tests).
void ResetCoreState();
// The instant call check on or off (CHK, the setup files).
void SetInstantCheck(bool on);
// The new-contest dialog created the contest: start-up then shows the help
// pages and the clock dialog.
void MarkNewContest();
// The locator line has shown the six characters typed.
void LocatorLineShown();

// The record of contact n (1..capacity); contact 0 or beyond the capacity is
// never touched: callers check InLog first.
QsoRecord& Qso(int n);
bool InLog(int n);
QsoRecord& EntryQso();  // contact CurrentQso
bool IsNewQso();        // CurrentQso == NextQso
