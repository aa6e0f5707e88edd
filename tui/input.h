// Key reading with extended keys, the dialog field editor, the bar editor,
// highlight-bar menus, cursor shapes and the beep.
#pragma once

#include <cstdint>
#include <string>

#include "platform/keys.h"

// Keys come as the PC key codes of platform/keys.h.
pc::KeyCode ReadKey();
void FlushKeys();
void Beep(uint16_t frequency_hz, uint32_t ms);

void CursorNormal();
void CursorHalf();
void CursorThin();
void CursorBlock();
void CursorHidden();

// EditField exit codes.
constexpr uint8_t kExitEnter = 0, kExitTab = 1, kExitUp = 3, kExitDown = 4, kExitEsc = 5, kExitEditing = 255;

// The editors' state: the cursor column of EditField, shared by all fields,
// and whether a typed character was stored since the caller last cleared it.
struct InputState {
  int field_cursor = 1;   // 1 .. width (may stand one past a full text)
  bool modified = false;
};
extern InputState input_state;

void EditField(int column, int row, int width, std::string& text, uint8_t& exit_code);
bool EditFieldModified();        // set when EditField stored a typed character
void ClearEditFieldModified();
std::string EditBar(int column, int row, int width, const std::string& initial);
uint8_t MenuSelect(int left, int top, int right, int bottom, int initial_index, uint8_t mask,
                   const std::string& hot_keys);
uint8_t MenuSelectKeep(int left, int top, int right, int bottom, int initial_index, uint8_t mask,
                       const std::string& hot_keys);
int CharPos(const std::string& letters, char ch);
