/*
 * Moves the header between EdiHeader and the lines of HEADER.DAT, with the field table deciding
 * which line belongs to which member.
 */
#include "converter/header_file.h"

#include "platform/pc.h"

namespace {

std::string Cleaned(const std::string& line, const HeaderField& field) {
  std::string out;
  for (char c : line) {
    // Where char is signed, bytes above 127 would be negative and be dropped as control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) continue;
    if (c == ';' && !field.semicolon_allowed) continue;
    out.push_back(c);
  }
  // The cut comes after the filtering, so dropped characters do not use up the field's length.
  return out.substr(0, static_cast<size_t>(field.max_length));
}

}  // namespace

void HeaderFromLines(const std::vector<std::string>& lines, EdiHeader& header) {
  for (const HeaderField& field : HeaderFields()) {
    if (field.dat_line == 0) continue;
    const auto index = static_cast<size_t>(field.dat_line - 1);
    header.*field.value = index < lines.size() ? Cleaned(lines[index], field) : std::string();
  }
}

std::vector<std::string> HeaderDatLines(const EdiHeader& header) {
  std::vector<std::string> lines(kHeaderDatLines);
  for (const HeaderField& field : HeaderFields())
    if (field.dat_line != 0) lines[static_cast<size_t>(field.dat_line - 1)] = header.*field.value;
  return lines;
}

bool LoadHeaderFile(EdiHeader& header) {
  std::vector<std::string> lines;
  if (!pc::ReadTextLines(kHeaderFileName, lines)) return false;
  HeaderFromLines(lines, header);
  return true;
}

bool SaveHeaderFile(const EdiHeader& header) { return pc::WriteTextLines(kHeaderFileName, HeaderDatLines(header)); }
