// The entry-line field editors and the logger's key map.
#pragma once

#include <cstdint>

#include "formats/text_field.h"

// FieldExit codes.
constexpr uint8_t kFieldEnter = 0, kFieldTab = 1, kFieldSpace = 2, kFieldRedraw = 3, kFieldHelpOrCw = 4,
                  kFieldKeyboardCw = 5, kFieldBandOrPartial = 6, kFieldPageOrMode = 8, kFieldWiped = 9,
                  kFieldNextHit = 10, kFieldQuit = 254, kFieldEditing = 255;

void EditCallField(int column, int& entry_row, int width, TextField<14>& call, uint8_t& field_exit);
void EditReportField(int column, int& entry_row, int width, TextField<3>& report, uint8_t& field_exit);
void EditNumberField(int column, int& entry_row, int width, TextField<4>& serial, uint8_t& field_exit);
void EditLocatorField(int column, int& entry_row, int width, TextField<6>& locator, uint8_t& field_exit);

// The cursor shape of the insert mode: block when inserting, thin otherwise.
void RestoreEditCursor();
