// The four entry-line field editors. Each edits its field of the contact on
// the entry row through the field editor and hands every other key to the
// hot keys; the FieldExit codes (logger/core/hot_keys.h) say how it ended.
#pragma once

#include <cstdint>

#include "formats/text_field.h"
#include "logger/core/hot_keys.h"

void EditCallField(int column, int& entry_row, int width, TextField<14>& call, uint8_t& field_exit);
void EditReportField(int column, int& entry_row, int width, TextField<3>& report, uint8_t& field_exit);
void EditNumberField(int column, int& entry_row, int width, TextField<4>& serial, uint8_t& field_exit);
void EditLocatorField(int column, int& entry_row, int width, TextField<6>& locator, uint8_t& field_exit);

// The cursor shape of the insert mode: block when inserting, thin otherwise.
void RestoreEditCursor();
