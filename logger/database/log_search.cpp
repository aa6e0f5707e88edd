// The log search walks backwards from the entry line with the browsing
// procedures of the core (LineUp), so the log window scrolls as it goes and
// the entry loop simply continues on whatever contact the search stopped at.
#include "logger/database/log_search.h"

#include <string>

#include "logger/core/browse.h"
#include "logger/core/core_state.h"
#include "logger/core/editors.h"
#include "logger/core/main_screen.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

constexpr size_t kSearchTextMax = 14;
constexpr size_t kMatchedLength = 12;
constexpr int kCallColumn = 8;

void CursorToCall() {
  LogWindowCurrent();
  pc::GotoXY(kCallColumn, core.entry_row);
}

}  // namespace

bool SearchMatches(const QsoRecord& qso, const std::string& text) {
  const std::string key = text.substr(0, kMatchedLength);
  if (key.empty()) return false;
  return RemoveChar(qso.serial_sent.Get(), ' ') == key || qso.call.Get().find(key) != std::string::npos ||
         qso.locator.Get().find(key) != std::string::npos;
}

void SearchLog() {
  OpenWindow(22, 22, 50, 24, " SEARCH IN THE LOG ", 11, 12);
  pc::ClrScr();
  pc::TextColor(15);
  std::string text;
  uint8_t exit = kExitEditing;
  do {
    EditField(3, 1, static_cast<int>(kSearchTextMax), text, exit);
  } while (text.empty() && exit != kExitEsc);
  CloseWindow();
  if (exit == kExitEsc) return;
  text = UpperCase(text);
  CursorHalf();

  for (;;) {
    bool matched = false;
    while (core.current_qso > 1 && !matched) {
      LineUp();
      matched = SearchMatches(Qso(core.current_qso), text);
    }
    if (core.current_qso <= 1) break;  // contact 1 ends the search, match or not
    CursorToCall();
    if (ReadKey() == key::kEsc) break;
  }
  FlushKeys();
  RestoreEditCursor();
  CursorToCall();
}
