// The terminal's kind. The terminfo entry is read directly (a small, fixed
// binary format) for its one capability that matters here: a terminal that
// cannot place the cursor cannot show the screen.
#include "platform/terminal/terminal_kind.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pc::terminal {
namespace {

bool Set(const char* value) { return value != nullptr && value[0] != '\0'; }

bool Contains(const char* text, const char* part) { return text != nullptr && std::strstr(text, part) != nullptr; }

// The legacy and the extended-number formats; cup is string capability 10.
constexpr int kMagicLegacy = 0432, kMagicExtended = 01036;
constexpr size_t kCup = 10;

// Reads a little-endian signed 16-bit value: bytes FE FF make 65534, returned as -2. A read past
// the end gives -1, the same as a stored -1, so a caller that must tell the two apart checks the
// size itself.
int Short(const std::string& data, size_t at) {
  if (at + 2 > data.size()) return -1;
  const int v = static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1]) << 8;
  return v >= 0x8000 ? v - 0x10000 : v;
}

// -1 when the data is no terminfo entry.
int HasCup(const std::string& data) {
  const int magic = Short(data, 0);
  if (magic != kMagicLegacy && magic != kMagicExtended) return -1;
  const int names = Short(data, 2), bools = Short(data, 4), numbers = Short(data, 6), strings = Short(data, 8);
  if (names < 0 || bools < 0 || numbers < 0 || strings < 0) return -1;
  // The header is six shorts, 12 bytes; the names and then the one-byte booleans follow it. The
  // numbers begin at an even offset, so with 15 bytes of names and 10 booleans the sum 37 is
  // padded to 38.
  size_t at = 12 + static_cast<size_t>(names) + static_cast<size_t>(bools);
  if (at % 2) ++at;
  at += static_cast<size_t>(numbers) * (magic == kMagicExtended ? 4 : 2);
  // An entry may store fewer strings than there are capabilities, and those left out at the end
  // are absent. This is a valid entry without cup, not a damaged one.
  if (static_cast<size_t>(strings) <= kCup) return 0;
  // Checked before the read because the -1 from Short would pass for an absent cup, and a
  // truncated file would get the terminal refused.
  if (at + 2 * kCup + 2 > data.size()) return -1;
  return Short(data, at + 2 * kCup) >= 0 ? 1 : 0;  // -1 absent, -2 cancelled
}

}  // namespace

TerminalKind KindFromEnvironment(const char* term, const char* colorterm, const char* no_color, bool on_console) {
  TerminalKind kind;
  // Only the prefix is compared, so a name such as linux-16color counts as the console too.
  kind.linux_console = on_console || (term != nullptr && std::strncmp(term, "linux", 5) == 0);
  // Tested first, so it wins over the console and COLORTERM. It changes the palette alone:
  // linux_console stays as set above.
  if (Set(no_color)) {
    kind.palette = Palette::kMonochrome;
  } else if (kind.linux_console) {
    kind.palette = Palette::kLinuxConsole;
  } else if (Contains(colorterm, "truecolor") || Contains(colorterm, "24bit")) {
    kind.palette = Palette::kTrueColour;
  } else {
    kind.palette = Palette::kAnsi16;
  }
  return kind;
}

std::vector<std::string> TerminfoDirectories() {
  std::vector<std::string> dirs;
  if (const char* dir = std::getenv("TERMINFO"); Set(dir)) dirs.emplace_back(dir);
  if (const char* home = std::getenv("HOME"); Set(home)) dirs.push_back(std::string(home) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS"); list != nullptr) {
    // Splits at the colons. An empty item means the system directory, so "a::b" gives a,
    // /usr/share/terminfo, b, and a variable that is set but empty gives that directory once.
    std::string rest = list;
    for (;;) {
      const size_t colon = rest.find(':');
      const std::string dir = rest.substr(0, colon);
      dirs.push_back(dir.empty() ? "/usr/share/terminfo" : dir);
      if (colon == std::string::npos) break;
      rest.erase(0, colon + 1);
    }
  }
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) dirs.emplace_back(dir);
  return dirs;
}

CursorAddressing TerminfoCursorAddressing(const std::string& term, const std::vector<std::string>& directories) {
  // A name that could leave the directory is no terminal's.
  if (term.empty() || term[0] == '.' || term.find('/') != std::string::npos) return CursorAddressing::kNoEntry;
  char hex[3];
  // Entries are filed under the first letter of the name or under its hex code: xterm is tried as
  // x/xterm, then as 78/xterm. The cast keeps a byte above 7F from being sign-extended to more
  // digits than the buffer holds.
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  for (const std::string& dir : directories) {
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      std::ifstream file(dir + "/" + sub + "/" + term, std::ios::binary);
      if (!file) continue;
      const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      const int cup = HasCup(data);
      // The first valid entry decides, even when it says no. A damaged one (-1) is passed over and
      // the search goes on.
      if (cup >= 0) return cup ? CursorAddressing::kYes : CursorAddressing::kNo;
    }
  }
  return CursorAddressing::kNoEntry;
}

std::string TerminalRefusal(const char* term, const std::vector<std::string>& terminfo_directories) {
  static const char kAdvice[] =
      "; start it in a full-screen terminal (xterm, kitty, GNOME Terminal, Konsole, tmux, the Linux console) of at "
      "least 80x25";
  if (!Set(term)) return std::string("TERM is not set, so the terminal is unknown") + kAdvice;
  const std::string name = term;
  // "dumb" is refused by name, so that holds even where no terminfo database is installed.
  if (name == "dumb" || TerminfoCursorAddressing(name, terminfo_directories) == CursorAddressing::kNo) {
    return "the terminal \"" + name + "\" cannot place the cursor" + kAdvice;
  }
  return "";
}

}  // namespace pc::terminal
