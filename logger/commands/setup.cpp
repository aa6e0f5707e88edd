// The setup files and the operator's settings kept with them.
//
// A setup file is 21 lines: 1 speed, 2 acceleration, 3 database state (1 AU,
// 2 ON, 3 OFF; read, never applied: the contest owns it), 4 ABBREV,
// 5 sidetone, 6 its frequency, 7 instant call check, 8 dot/space ratio (a
// real in the run time's default form), 9 dash factor, 10 CQ loop, 11 its
// delay in slow ticks, 12-21 F1..F10. Booleans are "TRUE" or "FALSE" and only
// the exact "TRUE" is true. A file cut short keeps the values in force for
// its missing lines; a number line that is not a number makes the whole file
// damaged, and nothing of it is used. Values that would break the keyer's
// timing take their defaults (ApplyCwSettings).
#include "logger/commands/setup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "logger/commands/status_panel.h"
#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "logger/cw/cw_state.h"
#include "platform/pc.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

SetupState setup;

namespace {

constexpr size_t kSetupLines = 21;
constexpr size_t kBufferMax = 50;
constexpr size_t kOperatorNameMax = 8;
constexpr size_t kListMax = 20;
constexpr int kIoErrorBadNumber = 106;

const char* TrueFalse(bool value) { return value ? "TRUE" : "FALSE"; }

std::string Trimmed(const std::string& line) {
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = line.find_last_not_of(" \t");
  return line.substr(first, last - first + 1);
}

bool ReadInteger(const std::string& line, int32_t& value) { return StrToInt(Trimmed(line), value); }

// A real as the run time reads one: a sign, digits, a point and digits, an
// exponent; nothing else (no "nan", no "inf", no hex).
bool ReadReal(const std::string& line, double& value) {
  const std::string text = Trimmed(line);
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i > start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  if (i != text.size()) return false;
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

// On status line 19 like StatusLine, but whole: the name is the point.
void ReportDamaged(const std::string& name) {
  const std::string text = " " + UpperCase(" Setup file " + name + " is damaged - not loaded ");
  pc::Window(14, 19, 14 + static_cast<int>(text.size()), 19);  // a spare cell: no wrap, no scroll
  pc::TextBackground(5);
  pc::TextColor(15);
  pc::ClrScr();
  pc::Write(text);
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const std::string ua = UpperCase(a), ub = UpperCase(b);
  return ua != ub ? ua < ub : a < b;
}

}  // namespace

SetupValues CurrentSetupValues() {
  SetupValues values;
  values.cw = CurrentCwSettings();
  values.instant_check = core.instant_check;
  values.database_state = setup.database_state;
  return values;
}

std::vector<std::string> SetupFileLines(const SetupValues& v) {
  std::vector<std::string> lines = {
      std::to_string(v.cw.speed),
      std::to_string(v.cw.acceleration),
      std::to_string(v.database_state),
      TrueFalse(v.cw.abbreviation),
      TrueFalse(v.cw.sidetone_on),
      std::to_string(v.cw.sidetone_hz),
      TrueFalse(v.instant_check),
      ScientificText(v.cw.dot_space_ratio),
      std::to_string(v.cw.dash_factor),
      TrueFalse(v.cw.cq_loop_on),
      std::to_string(v.cw.cq_loop_delay),
  };
  for (const std::string& buffer : v.cw.buffers) lines.push_back(buffer);
  return lines;
}

bool ParseSetupLines(const std::vector<std::string>& lines, SetupValues& values) {
  SetupValues v = values;
  const size_t n = std::min(lines.size(), kSetupLines);
  int32_t number = 0;
  for (size_t i = 0; i < n; ++i) {
    const std::string& line = lines[i];
    switch (i + 1) {
      case 1:
        if (!ReadInteger(line, number)) return false;
        v.cw.speed = number & 0xFF;
        break;
      case 2:
        if (!ReadInteger(line, number)) return false;
        v.cw.acceleration = number & 0xFF;
        break;
      case 3:
        if (!ReadInteger(line, number)) return false;
        v.database_state = number;
        break;
      case 4: v.cw.abbreviation = line == "TRUE"; break;
      case 5: v.cw.sidetone_on = line == "TRUE"; break;
      case 6:
        if (!ReadInteger(line, number)) return false;
        v.cw.sidetone_hz = number;
        break;
      case 7: v.instant_check = line == "TRUE"; break;
      case 8:
        if (!ReadReal(line, v.cw.dot_space_ratio)) return false;
        break;
      case 9:
        if (!ReadInteger(line, number)) return false;
        v.cw.dash_factor = number;
        break;
      case 10: v.cw.cq_loop_on = line == "TRUE"; break;
      case 11:
        if (!ReadInteger(line, number)) return false;
        v.cw.cq_loop_delay = number;
        break;
      default: v.cw.buffers[i - 11] = line.substr(0, kBufferMax); break;
    }
  }
  values = v;
  return true;
}

void ApplySetupValues(const SetupValues& values) {
  ApplyCwSettings(values.cw);
  SetInstantCheck(values.instant_check);
}

void LoadDefaultSetup() {
  const std::string name = "DEFAULT.SET";
  if (!pc::FileExists(name)) return;
  std::vector<std::string> lines;
  if (!pc::ReadTextLines(name, lines)) pc::RunIoError(100, "LoadDefaultSetup", name);
  SetupValues values = CurrentSetupValues();
  if (!ParseSetupLines(lines, values)) pc::RunError(kIoErrorBadNumber, "LoadDefaultSetup", name);
  ApplySetupValues(values);
}

void SaveOperatorSetup() {
  OpenWindow(45, 3, 72, 5, " SAVE SETUP ", 11, 11);
  pc::ClrScr();
  pc::Write(" OPERATOR : ");
  std::string name = UpperCase(pc::ReadLine(static_cast<int>(kOperatorNameMax))).substr(0, kOperatorNameMax);
  CloseWindow();
  if (!ValidName(name)) return;
  const std::string file = name + ".SET";
  if (!pc::WriteTextLines(file, SetupFileLines(CurrentSetupValues()))) pc::RunIoError(101, "SaveOperatorSetup", file);
}

std::vector<std::string> SetupFileNames() {
  std::vector<std::string> names;
  for (const pc::DirEntry& entry : pc::FindFiles("*.SET")) {
    if (entry.directory) continue;
    const size_t dot = entry.name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot > kOperatorNameMax) continue;
    if (!ValidName(entry.name.substr(0, dot))) continue;
    names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  if (names.size() > kListMax) names.resize(kListMax);
  return names;
}

void LoadOperatorSetup() {
  const std::vector<std::string> names = SetupFileNames();
  if (names.empty()) return;
  const int x = pc::WhereX(), y = pc::WhereY();
  const int count = static_cast<int>(names.size());
  pc::TextBackground(0);
  OpenWindow(57, 2, 78, count + 3, " LOAD SETUP ", 14, 12);
  pc::ClrScr();
  std::string letters;
  for (int i = 0; i < count; ++i) {
    const char letter = static_cast<char>('A' + i);
    letters += letter;
    const std::string& name = names[static_cast<size_t>(i)];
    pc::GotoXY(6, i + 1);
    pc::Write(std::string(1, letter) + ".  " + name.substr(0, name.rfind('.')));
  }
  const uint8_t chosen = MenuSelect(4, 1, 20, count, 0, 64, letters);
  CloseWindow();
  if (chosen < count) {
    const std::string& name = names[chosen];
    std::vector<std::string> lines;
    SetupValues values = CurrentSetupValues();
    if (!pc::ReadTextLines(name, lines)) pc::RunIoError(100, "LoadOperatorSetup", name);
    if (ParseSetupLines(lines, values)) {
      ApplySetupValues(values);
      // The port's name as it stands: looking it up again would install the
      // set anew and abort what is being sent.
      DrawStatusPanel(cw.port_name, UpperCase(name));
    } else {
      ReportDamaged(UpperCase(name));
    }
  }
  LogWindowCurrent();
  pc::GotoXY(x, y);
}


void ResetSetupState() {
  setup.~SetupState();
  new (&setup) SetupState();
}

void SetDatabaseState(int state) { setup.database_state = state; }

const char* DatabaseStateText(int state) {
  switch (state) {
    case kDbOn: return "ON";
    case kDbOff: return "OFF";
    default: return "AU";
  }
}

std::string ScientificText(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.10E", value);
  std::string text = buffer;
  if (text[0] != '-') text = " " + text;
  return text;
}

std::vector<std::string> SetupLines() { return SetupFileLines(CurrentSetupValues()); }

void SaveDefaultSetup() {
  if (!pc::WriteTextLines("DEFAULT.SET", SetupLines())) {
    pc::RunIoError(101, "SaveDefaultSetup", "DEFAULT.SET");
  }
}

void SaveDefaultSetupKey() {
  SaveDefaultSetup();
  StatusLine(19, " Start setup saved -> DEFAULT.SET ");
}
