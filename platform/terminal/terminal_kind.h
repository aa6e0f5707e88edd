// What kind of terminal the front end runs in, from the environment and the
// terminfo database: whether it can show the full screen at all, its colours,
// and whether it is the Linux console with its own ways.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/renderer.h"

namespace pc::terminal {

struct TerminalKind {
  Palette palette = Palette::kTrueColour;
  // The Linux console: its palette and cursor, no alternate screen, and no
  // queries (it answers none of those the front end asks).
  bool linux_console = false;
};

// From TERM, COLORTERM and NO_COLOR (each may be null). The console's palette
// for TERM=linux (or when on_console says the keyboard is a console's); the
// 24-bit palette where COLORTERM says so; monochrome where NO_COLOR is set and
// not empty.
TerminalKind KindFromEnvironment(const char* term, const char* colorterm, const char* no_color, bool on_console);

// Where terminfo entries are looked for: $TERMINFO, ~/.terminfo,
// $TERMINFO_DIRS, then the system's directories.
std::vector<std::string> TerminfoDirectories();

enum class CursorAddressing { kYes, kNo, kNoEntry };
// Whether the compiled terminfo entry of term has cursor addressing (cup).
CursorAddressing TerminfoCursorAddressing(const std::string& term, const std::vector<std::string>& directories);

// Why the program cannot run full screen in this terminal, or empty when it
// can. A TERM without an entry here is given the benefit of the doubt: the
// front end speaks the ANSI forms every full-screen terminal knows.
std::string TerminalRefusal(const char* term, const std::vector<std::string>& terminfo_directories);

}  // namespace pc::terminal
