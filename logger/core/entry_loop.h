// The QSO entry loop: one line of the log window edited field by field, and
// the storing of each finished contact.
#pragma once

#include <string>

// The loop's two calls into the commands above the core; the logger's main
// block gives them.
struct EntryLoopCalls {
  bool (*run_command)(const std::string& text);  // the CALL field's text: true when consumed
  void (*confirm_quit)();                        // Alt-X
  // The call/locator database: the locator known for a call that is no
  // duplicate ("" when none), the next locator of that lookup (the Down key
  // in the new contact's locator), and a stored contact to learn from.
  std::string (*look_up_call)(const std::string& call) = nullptr;
  std::string (*next_hit_locator)() = nullptr;
  void (*learn_contact)(const std::string& call, const std::string& locator, int band) = nullptr;
};

// Runs until the quit ends the program.
[[noreturn]] void EntryLoop(const EntryLoopCalls& calls);
