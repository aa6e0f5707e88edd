// The command interpreter: texts typed into the CALL field.
//
// The text, cut to the CALL field's 14 characters, is compared with the rows
// in order; the words are mutually exclusive, so the first row that matches
// is the only one. The empty text is consumed and does nothing; any other
// text is a call.
#include "logger/command_table.h"

#include <string>

#include "logger/commands/cw_commands.h"
#include "logger/commands/help_quit.h"
#include "logger/commands/status_panel.h"
#include "logger/core/browse.h"
#include "logger/core/core_state.h"
#include "logger/core/entry_line.h"
#include "logger/cw/ptt.h"
#include "logger/database/call_database.h"
#include "logger/locator/qrb_calculator.h"
#include "logger/locator/worked_squares.h"
#include "logger/reports/adif_export.h"
#include "logger/reports/print_log.h"

namespace {

constexpr size_t kCommandMax = 14;  // the CALL field

enum class Match { kExact, kPrefix };

class CommandHandler {
 public:
  constexpr CommandHandler(void (*exact)()) : exact_(exact) {}
  constexpr CommandHandler(void (*prefix)(const std::string&)) : prefix_(prefix) {}
  void Run(const std::string& argument) const {
    if (exact_ != nullptr) exact_();
    if (prefix_ != nullptr) prefix_(argument);
  }

 private:
  void (*exact_)() = nullptr;
  void (*prefix_)(const std::string&) = nullptr;
};

struct Command {
  const char* word;
  Match match;
  CommandHandler handler;
};

void ToggleAurora() { SetAurora(!core.aurora); }

void ToggleInstantCheck() {
  SetInstantCheck(!core.instant_check);
  PanelWrite(52, 7, core.instant_check ? "ON " : "OFF");
}

void ShowQsoRoom() {
  MessageLine(38, "  Memory available for " + std::to_string(core.capacity - core.next_qso + 1) + " QSO`s");
}

// In the order of the command table.
constexpr Command kCommands[] = {
    {"QUIT", Match::kExact, ConfirmQuit},
    {"AURORA", Match::kExact, ToggleAurora},
    {"ADIF", Match::kExact, ExportAdif},
    {"CAPSLOCK", Match::kExact, GiveCapsLockBack},
    {"CQCQ", Match::kPrefix, CqcqCommand},
    {"DBASE", Match::kPrefix, DatabaseCommand},
    {"ABBREV", Match::kExact, AbbrevCommand},
    {"TIME", Match::kExact, ClockDialog},
    {"SOUND", Match::kPrefix, SoundCommand},
    {"QRQ", Match::kPrefix, QrqCommand},
    {"COM", Match::kPrefix, ComCommand},
    {"LPT", Match::kPrefix, LptCommand},
    {"HELP", Match::kExact, ShowHelp},
    {"CHK", Match::kExact, ToggleInstantCheck},
    {"PRINTLOG", Match::kExact, PrintLogAndReport},
    {"LOC", Match::kExact, ShowWorkedSquares},
    {"QRB", Match::kExact, QrbCalculator},
    {"MEM", Match::kExact, ShowQsoRoom},
    {"DBLEFT", Match::kExact, ShowDatabaseRoom},
};

bool Matches(const Command& row, const std::string& text) {
  const std::string word = row.word;
  if (row.match == Match::kExact) return text == word;
  return text.compare(0, word.size(), word) == 0;
}

}  // namespace

bool RunCommand(const std::string& text) {
  const std::string command = text.substr(0, kCommandMax);
  if (command.empty()) return true;
  for (const Command& row : kCommands) {
    if (!Matches(row, command)) continue;
    row.handler.Run(command.substr(std::string(row.word).size()));
    return true;
  }
  return false;
}
