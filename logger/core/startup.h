// Start-up: the machine, the contest and the main screen, in a fixed order,
// up to the moment the entry loop takes over.
#pragma once

// The parts of start-up that belong to the subsystems above the core. The
// logger's main block (logger/quokalog.cpp) fills them in; each runs at its
// place in StartUp, and one left empty is skipped.
struct StartupSteps {
  // Before the band's records take the memory: the call/locator database.
  void (*load_before_log)() = nullptr;
  // No parameter file yet: the new-contest dialog, which writes one.
  void (*create_contest)() = nullptr;
  // The parameter file, read once the main screen stands.
  void (*read_contest)() = nullptr;
  // After the band log of 144 MHz: the start setup DEFAULT.SET, the notebook.
  void (*load_after_log)() = nullptr;
  // The status panel, once the keying port is installed.
  void (*draw_status)() = nullptr;
  // A contest just created: the help pages come first.
  void (*greet_new_contest)() = nullptr;
};

void StartUp(int argc, char** argv, const StartupSteps& steps);
