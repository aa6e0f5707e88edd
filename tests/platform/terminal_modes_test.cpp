/*
 * Plays scripted terminal replies through a KeyDecoder into ModeNegotiation and compares the bytes
 * sent back, then checks how the environment and terminfo entries classify a terminal. Enter sends
 * the first questions; replies are fed to the decoder, and Next reads them there to choose what to
 * send, until Done. Leave then has to undo what was turned on and nothing else. The terminfo test
 * builds its own small database in a temporary directory, so the installed one does not affect the
 * lookups that are given its directories.
 */
#include "platform/terminal/terminal_modes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_kind.h"

namespace {

using pc::terminal::CursorAddressing;
using pc::terminal::KeyDecoder;
using pc::terminal::KindFromEnvironment;
using pc::terminal::ModeNegotiation;
using pc::terminal::Palette;
using pc::terminal::TerminalKind;

bool Has(const std::string& bytes, const std::string& part) { return bytes.find(part) != std::string::npos; }

// A terminal as the front end meets it: the answers it gives to each round
// of questions ("" answers nothing, and the wait runs out).
struct TerminalCase {
  const char* name;
  // One entry a round, and exactly as many as the negotiation needs: one too many fails the check
  // before the round, one too few the Done check after the loop. sent_after is read with the same
  // index, so it needs at least as many entries.
  std::vector<std::string> answers;
  std::vector<std::string> sent_after;  // what each round's answers make the front end send
  // Looked for in everything sent, from Enter through the last Next.
  std::vector<std::string> never_sent;
  bool eight_bit_meta;
  std::vector<std::string> leave_has, leave_lacks;
};

// Answers as measured: kitty 0.26, xterm 379 (eightBitInput, UTF-8), tmux 3.3.
const std::vector<TerminalCase> kTerminals = {
    {"kitty: its protocol, nothing of xterm's",
     {"\x1b[?0u\x1b[?1036;0$y\x1b[?1039;0$y\x1b[?62;c"},
     {"\x1b[>27u\x1b[?u"},
     {"\x1b[>4;1m", "\x1b[?1036h", "\x1b[?1039h"},
     false,
     {"\x1b[<u", "\x1b[?1049l"},
     {"\x1b[>4;0m", "\x1b[?1036l"}},
    {"xterm: Alt sends Esc once asked",
     {"\x1b[?1036;2$y\x1b[?1039;2$y\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
      "\x1b[?1036;1$y\x1b[?1039;1$y\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
     {"\x1b[>4;1m\x1b[?1036h\x1b[?1039h\x1b[?1036$p\x1b[?1039$p\x1b[c", ""},
     {"\x1b[>27u"},
     false,
     {"\x1b[>4;0m", "\x1b[?1036l", "\x1b[?1039l"},
     {"\x1b[<u"}},
    {"xterm where the modes do not take: 8-bit meta",
     {"\x1b[?1036;2$y\x1b[?1039;2$y\x1b[?64c", "\x1b[?1036;2$y\x1b[?1039;2$y\x1b[?64c"},
     {"\x1b[?1036h\x1b[?1039h", ""},
     {},
     true,
     {},
     {}},
    {"xterm with Alt already sending Esc: left as it is",
     {"\x1b[?1036;1$y\x1b[?1039;2$y\x1b[?64c"},
     {"\x1b[>4;1m"},
     {"\x1b[?1036h", "\x1b[?1039h"},
     false,
     {},
     {"\x1b[?1036l", "\x1b[?1039l"}},
    {"a terminal whose modes are fixed off", {"\x1b[?1036;4$y\x1b[?1039;4$y\x1b[?64c"}, {"\x1b[>4;1m"},
     {"\x1b[?1036h"}, true, {}, {}},
    {"tmux: device attributes only", {"\x1b[?1;2c"}, {"\x1b[>4;1m"}, {"\x1b[>27u", "\x1b[?1036h"}, false,
     {"\x1b[>4;0m"}, {"\x1b[<u"}},
    {"a terminal that answers nothing", {""}, {"\x1b[>4;1m"}, {"\x1b[>27u", "\x1b[?1036h"}, false, {}, {}},
};

// The digit before $y is the mode's state: 0 unknown, 1 set, 2 reset, 4 fixed off. In the xterm
// row both modes answer 2, so they are set and asked again, and the 1 that comes back ends it. If
// they still answer 2, or answer 4 at once, Alt is taken as 8-bit meta.
TEST(ModeNegotiation, TurnsOnOnlyWhatTheTerminalAnswered) {
  for (const TerminalCase& c : kTerminals) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    ModeNegotiation modes{TerminalKind{}};
    const std::string enter = modes.Enter(decoder);
    EXPECT_TRUE(Has(enter, "\x1b[?1049h"));
    EXPECT_TRUE(Has(enter, "\x1b[?u"));
    // tmux here replies to the device attributes alone, and that is enough to end a round; asked
    // last, their reply comes after the mode reports.
    EXPECT_TRUE(enter.ends_with("\x1b[?1036$p\x1b[?1039$p\x1b[c")) << "device attributes are asked last";
    std::string sent = enter;
    for (size_t round = 0; round < c.answers.size(); ++round) {
      ASSERT_FALSE(modes.Done()) << "round " << round;
      // Must be false again at the start of a round: the reply to the previous round does not
      // count for this one.
      EXPECT_FALSE(modes.Answered(decoder));
      KeyDecoder::Output out;
      decoder.Feed(c.answers[round], out);
      // The replies arrive on the same input as typing, so none of them may come out as a key.
      EXPECT_TRUE(out.keys.empty());
      EXPECT_EQ(modes.Answered(decoder), !c.answers[round].empty());
      // Called even when nothing was answered, which is how a wait that ran out looks to the
      // negotiation.
      const std::string next = modes.Next(decoder);
      EXPECT_TRUE(Has(next, c.sent_after[round])) << "round " << round << " sent " << next;
      sent += next;
    }
    EXPECT_TRUE(modes.Done());
    for (const std::string& bytes : c.never_sent) EXPECT_FALSE(Has(sent, bytes)) << bytes;
    EXPECT_EQ(modes.EightBitMeta(), c.eight_bit_meta);
    // A mode found already set is not reset here, so a terminal that had Alt sending Esc before
    // the program keeps it.
    const std::string leave = modes.Leave();
    for (const std::string& bytes : c.leave_has) EXPECT_TRUE(Has(leave, bytes)) << bytes;
    for (const std::string& bytes : c.leave_lacks) EXPECT_FALSE(Has(leave, bytes)) << bytes;
    // The alternate screen goes last: kitty keeps a separate keyboard mode stack for each screen,
    // so its pop must come while that screen is still shown.
    EXPECT_TRUE(leave.ends_with("\x1b[?1049l"));
  }
}

TEST(ModeNegotiation, TheLinuxConsoleIsAskedNothing) {
  TerminalKind kind;
  kind.linux_console = true;
  kind.palette = Palette::kLinuxConsole;
  KeyDecoder decoder;
  ModeNegotiation modes(kind);
  const std::string enter = modes.Enter(decoder);
  // Done straight after Enter: there are no questions, so no round of answers to wait for.
  EXPECT_TRUE(modes.Done());
  EXPECT_FALSE(Has(enter, "\x1b[?1049h"));
  EXPECT_FALSE(Has(enter, "\x1b[?u"));
  EXPECT_FALSE(Has(enter, "\x1b[c"));
  const std::string leave = modes.Leave();
  // Searched without the final letter, so neither switching the alternate screen on nor off may
  // appear.
  EXPECT_FALSE(Has(leave, "1049"));
  EXPECT_TRUE(leave.ends_with("\x1b[2J\x1b[H")) << "no alternate screen: the screen is cleared";
  EXPECT_TRUE(Has(leave, "\x1b[?0c"));
}

TEST(TerminalKind, FromTheEnvironment) {
  struct KindCase {
    const char* term;
    const char* colorterm;
    const char* no_color;
    bool on_console;
    Palette palette;
    bool linux_console;
  };
  // The cases fix an order of precedence. NO_COLOR decides the palette first but leaves
  // linux_console alone; then a TERM starting with linux, or being on the console, outranks
  // COLORTERM; then truecolor or 24bit counts; what remains gets 16 colours.
  const KindCase cases[] = {
      {"xterm-256color", "truecolor", nullptr, false, Palette::kTrueColour, false},
      {"xterm-kitty", "24bit", nullptr, false, Palette::kTrueColour, false},
      {"xterm", nullptr, nullptr, false, Palette::kAnsi16, false},
      {"tmux-256color", "", nullptr, false, Palette::kAnsi16, false},
      {"linux", nullptr, nullptr, false, Palette::kLinuxConsole, true},
      {"linux-16color", "truecolor", nullptr, false, Palette::kLinuxConsole, true},
      {"xterm", nullptr, nullptr, true, Palette::kLinuxConsole, true},
      {"xterm-256color", "truecolor", "1", false, Palette::kMonochrome, false},
      {"linux", nullptr, "yes", false, Palette::kMonochrome, true},
      {"xterm-256color", "truecolor", "", false, Palette::kTrueColour, false},  // empty is unset
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " COLORTERM=" + (c.colorterm ? c.colorterm : "-") +
                 " NO_COLOR=" + (c.no_color ? c.no_color : "-"));
    const TerminalKind kind = KindFromEnvironment(c.term, c.colorterm, c.no_color, c.on_console);
    EXPECT_EQ(kind.palette, c.palette);
    EXPECT_EQ(kind.linux_console, c.linux_console);
  }
}

// A compiled terminfo entry with the string capabilities given (index ->
// value); numbers in the legacy or the extended format.
std::string TerminfoEntry(const std::vector<std::pair<int, std::string>>& strings, bool extended) {
  const std::string names = "test|a test terminal";
  const int bools = 3, numbers = 2;
  int count = 0;
  // The string section reaches to the highest index given. With indexes 0 and 10 it has 11
  // offsets, and the nine between stay -1, which marks an absent capability.
  for (const auto& s : strings) count = std::max(count, s.first + 1);
  std::string table;
  std::vector<int> offsets(static_cast<size_t>(count), -1);
  for (const auto& s : strings) {
    offsets[static_cast<size_t>(s.first)] = static_cast<int>(table.size());
    table += s.second + '\0';
  }
  std::string data;
  // Low byte first, as terminfo stores its numbers; -1 becomes FF FF.
  auto put16 = [&](int v) {
    data += static_cast<char>(v & 0xFF);
    data += static_cast<char>((v >> 8) & 0xFF);
  };
  put16(extended ? 01036 : 0432);
  // The header's order is fixed: magic, size of the names with their closing NUL, the counts of
  // booleans, numbers and strings, and the size of the string table.
  put16(static_cast<int>(names.size() + 1));
  put16(bools);
  put16(numbers);
  put16(count);
  put16(static_cast<int>(table.size()));
  data += names + '\0';
  data += std::string(bools, '\1');
  // The numbers must start at an even offset. Here 12 header bytes, 21 for the names and 3
  // booleans make 36, so no filler is added; a change to the names or the count may need one.
  if (data.size() % 2) data += '\0';
  for (int i = 0; i < numbers; ++i) {
    put16(80);
    // The extended format has 32-bit numbers, so a high word follows; the string offsets stay 16
    // bits in both.
    if (extended) put16(0);
  }
  for (int o : offsets) put16(o);
  return data + table;
}

TEST(TerminalKind, RefusesTerminalsThatCannotPlaceTheCursor) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "qk-terminfo";
  // Clears what an interrupted earlier run may have left behind.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "f");
  // Terminfo directories are named by the entry's first letter or by its hex code, and 6e is n.
  // The noaddress entry is stored under the hex form, so that lookup is covered too.
  std::filesystem::create_directories(dir / "6e");
  auto write = [&](const std::filesystem::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
  };
  // String 10 is the cursor address capability; having it or not is what separates kYes from kNo.
  write(dir / "f" / "fullscreen", TerminfoEntry({{0, "\x07"}, {10, "\x1b[%i%p1%d;%p2%dH"}}, false));
  write(dir / "f" / "fullscreen-ext", TerminfoEntry({{10, "\x1b[%i%p1%d;%p2%dH"}}, true));
  write(dir / "f" / "flat", TerminfoEntry({{0, "\x07"}, {5, "\r"}}, false));
  write(dir / "6e" / "noaddress", TerminfoEntry({{0, "\x07"}}, true));
  write(dir / "f" / "broken", "not a terminfo entry");
  // The first directory does not exist, so the search has to go on to the next one.
  const std::vector<std::string> dirs = {(dir / "missing").string(), dir.string()};

  EXPECT_EQ(pc::terminal::TerminfoCursorAddressing("fullscreen", dirs), CursorAddressing::kYes);
  EXPECT_EQ(pc::terminal::TerminfoCursorAddressing("fullscreen-ext", dirs), CursorAddressing::kYes);
  EXPECT_EQ(pc::terminal::TerminfoCursorAddressing("flat", dirs), CursorAddressing::kNo);
  EXPECT_EQ(pc::terminal::TerminfoCursorAddressing("noaddress", dirs), CursorAddressing::kNo);
  EXPECT_EQ(pc::terminal::TerminfoCursorAddressing("broken", dirs), CursorAddressing::kNoEntry);
  EXPECT_EQ(pc::terminal::TerminfoCursorAddressing("unknown", dirs), CursorAddressing::kNoEntry);
  EXPECT_EQ(pc::terminal::TerminfoCursorAddressing("../f/flat", dirs), CursorAddressing::kNoEntry);

  struct RefusalCase {
    const char* term;
    bool refused;
  };
  // A missing or unreadable entry is no proof against a terminal, so unknown and broken are let
  // through. dumb has no entry here either but is refused by its name.
  const RefusalCase cases[] = {
      {"fullscreen", false}, {"flat", true},  {"noaddress", true}, {"dumb", true},
      {"", true},            {nullptr, true}, {"unknown", false},  {"broken", false},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.term ? c.term : "(unset)");
    const std::string refusal = pc::terminal::TerminalRefusal(c.term, dirs);
    EXPECT_EQ(!refusal.empty(), c.refused) << refusal;
    if (c.refused) {
      EXPECT_TRUE(Has(refusal, "80x25")) << refusal;
    }
  }
  EXPECT_TRUE(Has(pc::terminal::TerminalRefusal("dumb", dirs), "\"dumb\" cannot place the cursor"));
  std::filesystem::remove_all(dir);
}

}  // namespace
