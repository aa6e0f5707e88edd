// The command interpreter: texts typed into the CALL field.
//
// A text that is a command is carried out and consumed (the entry loop then
// empties the CALL field and stays on the line); the empty text is consumed
// and does nothing; any other text is a call. Commands match exactly unless
// they take an argument.
#include "logger/commands/commands.h"

#include "logger/commands/help_quit.h"
#include "logger/core/browse.h"
#include "logger/cw/cw_state.h"

namespace {
constexpr size_t kCommandMax = 14;  // the CALL field
}  // namespace

bool RunCommand(const std::string& text) {
  const std::string command = text.substr(0, kCommandMax);
  if (command.empty()) return true;
  if (command == "QUIT") {
    ConfirmQuit();
    return true;
  }
  if (command == "CAPSLOCK") {
    cw.capslock_override.store(0, std::memory_order_relaxed);
    return true;
  }
  if (command == "TIME") {
    ClockDialog();
    return true;
  }
  if (command == "HELP") {
    // The TX/RX letters would otherwise be written over the help text.
    cw.help_shown.store(1, std::memory_order_relaxed);
    ShowHelp();
    cw.help_shown.store(0, std::memory_order_relaxed);
    pc::TextBackground(2);
    return true;
  }
  return false;
}
