// The QSO entry loop: one line of the log window edited field by field, and
// the storing of each finished contact.
#pragma once

#include <string>

// The loop's two calls into the commands above the core; the logger's main
// block gives them.
struct EntryLoopCalls {
  bool (*run_command)(const std::string& text);  // the CALL field's text: true when consumed
  void (*confirm_quit)();                        // Alt-X
};

// Runs until the quit ends the program.
[[noreturn]] void EntryLoop(const EntryLoopCalls& calls);
