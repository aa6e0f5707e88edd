// The status panel at the top of the main screen and the message line.
#pragma once

#include <string>

void DrawStatusPanel(const std::string& port_name, const std::string& setup_name);
// Rewrites one value of the panel at a panel position (column 1 = screen
// column 2) in white on red, then makes the log window current again.
void PanelWrite(int column, int row, const std::string& text);
void MessageLine(int right_column, const std::string& text);
