// Pop-up windows with frames and titles, the boxes of the main screen, the
// one-line status message and the fast writes straight into video memory.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc.h"

// One open pop-up window: the console state to restore, its title and the
// cells it covers. Kept on a stack, strictly nested.
struct WindowFrame {
  WindowFrame* previous = nullptr;
  pc::ConsoleState saved;            // window, cursor and attribute at opening
  int left = 1, top = 1, right = 1, bottom = 1;  // the frame's rectangle, absolute
  std::string title;                 // at most 63 characters
  uint8_t title_attr = 0, frame_attr = 0;
  std::string cells;                 // width x height x (char, attr), rows top to bottom
};

void OpenWindow(int left, int top, int right, int bottom, const std::string& title, uint8_t title_attr,
                uint8_t frame_attr);
void CloseWindow();
int OpenWindowCount();
void DrawBox(int left, int top, int right, int bottom, uint8_t attr);
void StatusLine(int row, const std::string& text);
void MessageWindow(int centre_column, int top, const std::string& text, uint8_t attr);
char PromptWindow(const std::string& text, const std::string& title);
void WriteAt(int column, int row, const std::string& text, uint8_t attr);
void FillAt(int column, int row, int count, uint8_t character, uint8_t attr);
void WriteFieldAt(int column, int row, int width, const std::string& text);
void InvertCell(int column, int row, uint8_t mask);
void InvertRun(int column, int row, int count, uint8_t mask);
void FillBar(int column, int row, int width);

// The console's snow-check setting: there is no CGA here, so it exists and is off.
void SetSnowCheck(bool on);
bool SnowCheck();

// The toolkit's window state: the stack of open windows and the console's
// snow-check setting.
struct WindowsState {
  // Window stack: the most recently opened window and how many are open.
  WindowFrame* top = nullptr;
  int count = 0;
  // Fast writes wait for the horizontal retrace (CGA snow) when set.
  bool snow_check = false;
};
extern WindowsState windows_state;

// A new program run: forgets every open window without restoring the screen
// and resets the editors' state (InputState) with it.
void ResetWindows();
