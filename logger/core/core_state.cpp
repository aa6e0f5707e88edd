// The logger core's state: one struct for the whole run. The band log of the
// current band lives in core.log, index 1..capacity; index 0 is never a
// contact. Code that reaches for a contact number outside the log gets a
// scratch record instead, so a bad number can never run past the records.
#include "logger/core/core_state.h"

#include <new>

CoreState core;

namespace {

// Stands in for any contact number outside 1..capacity; refreshed on every
// use so nothing written into it survives.
QsoRecord scratch_qso = FreshQsoRecord(0);

}  // namespace

void ResetCoreState() {
  core.~CoreState();
  new (&core) CoreState();
}

void MarkNewContest() { core.new_contest = true; }

void SetInstantCheck(bool on) { core.instant_check = on; }

void LocatorLineShown() { core.locator_typed = false; }

bool InLog(int n) { return n >= 1 && n <= core.capacity && n < static_cast<int>(core.log.size()); }

QsoRecord& Qso(int n) {
  if (InLog(n)) return core.log[static_cast<size_t>(n)];
  scratch_qso = FreshQsoRecord(n < 0 ? 0 : n);
  return scratch_qso;
}

QsoRecord& EntryQso() { return Qso(core.current_qso); }

bool IsNewQso() { return core.current_qso == core.next_qso; }
