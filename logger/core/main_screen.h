// The main screen: its fixed areas, the columns of a log line, and the
// drawing helpers every subsystem uses to put the log window back.
//
// Areas (screen columns and rows): status panel 2-60 x 1-8, log box 1-61 x
// 9-18 with the log window 2-60 x 10-17 inside, statistics panel 62-80 x
// 2-22, clock on row 1 from column 71, info panel 1-61 x 19-25, message line
// on row 25. Whatever draws outside the log window makes it current again
// (LogWindowCurrent) before it returns to the entry loop.
#pragma once

#include <cstdint>
#include <string>

// --- Screen areas --------------------------------------------------------------
constexpr int kStatusPanelLeft = 2, kStatusPanelTop = 1, kStatusPanelRight = 60, kStatusPanelBottom = 8;
constexpr int kLogBoxLeft = 1, kLogBoxTop = 9, kLogBoxRight = 61, kLogBoxBottom = 18;
constexpr int kLogWindowLeft = 2, kLogWindowTop = 10, kLogWindowRight = 60, kLogWindowBottom = 17;
constexpr int kLogRows = kLogWindowBottom - kLogWindowTop + 1;  // one contact per row
constexpr int kStatisticsLeft = 62, kStatisticsTop = 2, kStatisticsRight = 80, kStatisticsBottom = 22;
constexpr int kInfoPanelLeft = 1, kInfoPanelTop = 19, kInfoPanelRight = 61, kInfoPanelBottom = 25;
constexpr int kClockRow = 1, kClockColumn = 71;
constexpr int kMessageRow = 25;
// The log window's colours: white on green.
constexpr uint8_t kLogBackground = 2, kLogTextColour = 15;

// --- Window columns of the fields of a log line --------------------------------
constexpr int kTimeColumn = 2, kCallColumn = 8, kReportSentColumn = 23, kSerialSentColumn = 26,
              kReportReceivedColumn = 32, kSerialReceivedColumn = 36, kLocatorColumn = 41, kModeColumn = 49,
              kPointsColumn = 53;

// --- Drawing helpers -------------------------------------------------------------
// The whole screen cleared, the log box with its header, the log window empty.
void DrawMainScreen();
// The log window as the current window, white on green.
void LogWindowCurrent();
// True while the log window is the current window.
bool LogWindowIsCurrent();
// Writes the line of contact n on row `row` of the log window (every field
// cleared over its width plus one and rewritten); a number outside the log
// gives an empty row.
void DrawLogLine(int n, int row);
// Writes text at a window column of the entry row.
void WriteOnEntryRow(int column, const std::string& text);
// The text padded with blanks to the width (never cut).
std::string Padded(const std::string& text, size_t width);
// Points as a log line shows them: right-aligned in five characters.
std::string PointsText(int16_t points);
