// The header form: one screen of station, operator and equipment data with
// a field editor of its own, the section and band pick lists, and HEADER.DAT
// loaded from the first field (F1) and saved from the last (F2).
#pragma once

#include <cstdint>
#include <string>

// Exit codes of EditHeaderField.
constexpr uint8_t kHeaderExitEnter = 0, kHeaderExitTab = 1, kHeaderExitUp = 3, kHeaderExitDown = 4,
                  kHeaderExitEsc = 5, kHeaderExitF1 = 6, kHeaderExitF2 = 7;

void PaintHeaderForm();
// Runs the form until it is finished (true) or the operator leaves it with
// Esc (false; nothing has been written).
bool RunHeaderForm();
// Edits text at (column,row), width cells wide, never longer than
// max_length; keys are taken as typed. Returns the exit code.
uint8_t EditHeaderField(int column, int row, int width, int max_length, bool semicolon_allowed, std::string& text);
void LoadHeader();
void SaveHeader();
