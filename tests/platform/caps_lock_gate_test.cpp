// CapsLock already locked at start does not key PTT until the operator
// works the key.
#include <gtest/gtest.h>

#include <vector>

#include "platform/terminal/caps_lock_gate.h"

namespace {

using pc::terminal::CapsLockGate;

TEST(CapsLockGate, TheLockCountsAsOffUntilItIsWorked) {
  // One call to the gate: on and caps_key are the arguments passed in, and bit is the answer it
  // must give.
  struct Report {
    bool on, caps_key, bit;
  };
  struct Case {
    const char* name;
    std::vector<Report> reports;
  } cases[] = {
      {"locked at start, reported with ordinary keys", {{true, false, false}, {true, false, false}}},
      {"locked at start, then pressed off and on",
       {{true, false, false}, {false, false, false}, {true, false, true}, {false, false, false}}},
      {"off at start, pressed on (state report)", {{false, false, false}, {true, false, true}}},
      {"the CapsLock key itself", {{true, true, true}, {false, true, false}}},
      {"locked at start, the key pressed: follows from then on", {{true, false, false}, {true, true, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The gate remembers earlier reports, so each case gets a fresh one and the order of its
    // reports matters. In the second case the first "on" answers false, the "off" ends the
    // waiting, and the next "on" answers true. A report from the CapsLock key itself counts at
    // once.
    CapsLockGate gate;
    for (size_t i = 0; i < c.reports.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(gate.Report(c.reports[i].on, c.reports[i].caps_key), c.reports[i].bit);
    }
  }
}

}  // namespace
