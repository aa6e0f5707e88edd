// Writing the report files (print log, contest report, ADIF) and telling the
// operator when that fails. A failed report must not end the logger in the
// middle of a contest: what is held only in memory would be lost with it.
#pragma once

#include <string>
#include <vector>

// Replaces the whole file atomically (the old file stays on any failure).
// On failure shows the write error on status line 20 and returns false.
bool WriteReportFile(const std::string& name, const std::string& bytes);
// " Write error N on FILE - not written " on status line 20 ("Read error",
// and without "- not written" when nothing was to be written), N the DOS
// error number of the operation that just failed; the log window is current
// again afterwards.
void ShowFileError(const std::string& what, const std::string& file, bool not_written = true);
// A text from a file fit for a line of a report or the screen: a control
// byte (possible only in a band log or country file from elsewhere) would
// break the lines or the pages, so it is shown as a blank.
std::string PrintableText(const std::string& text);
// The number or text right-aligned in at least `width` characters.
std::string RightAligned(const std::string& text, size_t width);
std::string RightAligned(long long value, size_t width);
// Lines joined with CR LF, each line ended.
std::string JoinLines(const std::vector<std::string>& lines);
