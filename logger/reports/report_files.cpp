#include "logger/reports/report_files.h"

#include <algorithm>

#include "logger/core/main_screen.h"
#include "platform/pc.h"
#include "tui/utils.h"

namespace {

constexpr int kErrorRow = 20;
constexpr int kStatusLeft = 14;
constexpr int kFallbackWriteError = 101;

}  // namespace

void ShowFileError(const std::string& what, const std::string& file, bool not_written) {
  const int code = pc::LastIoError() != 0 ? pc::LastIoError() : kFallbackWriteError;
  // Drawn as a status line is, but not cut at 35 characters: the file name
  // is the part the operator needs. One spare cell keeps the console from
  // scrolling the one-row window.
  const int room = kInfoPanelRight - kStatusLeft;  // the message stays inside the info panel
  const std::string text =
      UpperCase(" " + what + " error " + std::to_string(code) + " on " + file + (not_written ? " - not written " : " "))
          .substr(
          0, static_cast<size_t>(room));
  pc::Window(kStatusLeft, kErrorRow, std::min(kStatusLeft + static_cast<int>(text.size()), kInfoPanelRight),
             kErrorRow);
  pc::TextBackground(5);
  pc::TextColor(15);
  pc::ClrScr();
  pc::Write(text);
  LogWindowCurrent();
}

bool WriteReportFile(const std::string& name, const std::string& bytes) {
  if (pc::ReplaceFile(name, bytes)) return true;
  ShowFileError("Write", name);
  return false;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

std::string PrintableText(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return out;
}

std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string RightAligned(long long value, size_t width) { return RightAligned(std::to_string(value), width); }
