// The logger's main block. The core below knows nothing of the commands,
// setups and contest parameters above it: here they are given to it, the key
// map to the editors, the command interpreter and the quit to the entry loop,
// the quit's writes to the timer, and their parts of start-up to StartUp.
#include "logger/quokalog.h"

#include "logger/command_table.h"
#include "logger/commands/contest.h"
#include "logger/commands/help_quit.h"
#include "logger/commands/setup.h"
#include "logger/commands/status_panel.h"
#include "logger/core/band_log.h"
#include "logger/core/entry_loop.h"
#include "logger/core/hot_keys.h"
#include "logger/core/startup.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/timer.h"
#include "logger/database/call_database.h"
#include "logger/database/database_state.h"
#include "logger/database/notebook.h"
#include "logger/key_map.h"

namespace {

void DrawStatus() { DrawStatusPanel(cw.port_name, "DEFAULT.SET"); }

void GreetNewContest() { RunCommand("HELP"); }

// In AU the database is written back at the quit when it has learned anything.
void SaveChangedDatabase() {
  if (setup.database_state == kDbAu && database.changed) SaveDatabase();
}

// After the band log: the start setup, then the notebook.
void LoadAfterLog() {
  LoadDefaultSetup();
  LoadNotebook();
}

}  // namespace

int RunQuokalog(int argc, char** argv) {
  ResetContestState();
  ResetSetupState();
  ResetDatabaseState();
  UseKeyMap(KeyMap());
  // SIGTERM and SIGHUP end the run as a confirmed quit does, once the timer is in.
  SetQuitWrites(QuitWrites);
  SetFurtherQuitWrites(SaveChangedDatabase);
  SetBandChangeHook(EmptyHitList);

  StartupSteps steps;
  steps.load_before_log = LoadDatabase;
  steps.load_after_log = LoadAfterLog;
  steps.create_contest = NewContestDialog;
  steps.read_contest = ReadContestParameters;
  steps.draw_status = DrawStatus;
  steps.greet_new_contest = GreetNewContest;
  StartUp(argc, argv, steps);
  EntryLoop({RunCommand, ConfirmQuit, LookupCallLeft, NextHitLocator, LearnStoredContact});
}
