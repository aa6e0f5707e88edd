// The command interpreter's table: every word it knows, matched exactly, and
// texts that only look like one, which are calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/command_table.h"
#include "logger/cw/cw_state.h"
#include "logger_fixture.h"

namespace {

class CommandsTest : public LoggerTest {};

TEST_F(CommandsTest, EveryWordIsACommandAndNearMissesAreCalls) {
  struct Case {
    const char* text;
    bool consumed;
    const char* shown;        // what the command puts on the screen while it waits ("" for nothing)
    pc::KeyCode answer;       // the key that lets it go on (0: it does not wait)
  } cases[] = {
      {"", true, "", 0},
      {"QUIT", true, "Are you sure ?", 'N'},
      {"CAPSLOCK", true, "", 0},
      {"TIME", true, " GMT OK? ", key::kEsc},
      {"HELP", true, "C O M M A N D S", key::kEsc},
      {"CQCQ12", true, "", 0},
      {"CQCQ", true, "", 0},
      {"ABBREV", true, "", 0},
      {"SOUND700", true, "", 0},
      {"QRQ10", true, "", 0},
      {"COM1", true, "", 0},
      {"COM9", true, "", 0},  // refused on the message line, still a command
      {"LPT1", true, "", 0},
      {"ABBREVX", false, "", 0},
      {"CQC", false, "", 0},
      {"SOUN", false, "", 0},
      {"QUITX", false, "", 0},
      {"HELP2", false, "", 0},
      {"TIMEX", false, "", 0},
      {"CAPSLOC", false, "", 0},
      {"OK1ABC", false, "", 0},
  };
  std::vector<bool> consumed;
  cw.capslock_override = 1;
  h.Start(
      [&](int, char**) {
        LogWindowCurrent();
        for (const Case& c : cases) consumed.push_back(RunCommand(c.text));
        return 0;
      },
      {"commands"});
  for (const Case& c : cases) {
    if (c.answer == 0) continue;
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(h.Running());
    EXPECT_NE(h.ScreenText().find(c.shown), std::string::npos) << h.ScreenText();
    h.Key(c.answer);
  }
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 0);  // the quit was not confirmed
  ASSERT_EQ(consumed.size(), std::size(cases));
  for (size_t i = 0; i < consumed.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_EQ(consumed[i], cases[i].consumed);
  }
  EXPECT_EQ(cw.capslock_override, 0);  // CAPSLOCK gave PTT back to the CapsLock key
}

}  // namespace
