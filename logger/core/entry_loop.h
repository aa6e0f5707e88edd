// Start-up, the main screen and the QSO entry loop.
#pragma once

#include <string>
#include <vector>

// The logger's main block: start-up, then the entry loop until ConfirmQuit
// ends the program. args[1] is the optional contest name.
int RunQuokalog(int argc, char** argv);

void DrawMainScreen();
// The log window as the current window (columns 2-60, rows 10-17, background 2).
void LogWindowCurrent();
// The default reports of a mode: "59 " / "599", aurora "59A".
std::string NormalReport(int mode);
std::string ModeText(int mode);
// Writes the line of contact n on row `row` of the log window (every field
// cleared over its width plus one and rewritten).
void DrawLogLine(int n, int row);
