// Duplicate, partial and other-band checks, drawn in the info panel (screen
// columns 1-61, rows 19-25).
//
// Calls are compared in their normalised form: a "/" at position 2-4 is only
// dropped (DL/N0CALL is DLN0CALL), one from position 5 on starts a suffix that
// goes (N0CALL/P is N0CALL). An empty call never matches anything: a damaged
// log may hold contacts without a call, and they are no duplicates of the
// empty entry line. A cancelled contact is no duplicate either (it is still
// listed as a similar call). The other-band check reads every band from its file, the
// current band included: each stored contact is on disk the moment it is
// stored.
#include "logger/core/checks.h"

#include <string>

#include "formats/band_table.h"
#include "formats/qso_record.h"
#include "logger/core/core_state.h"
#include "logger/core/hot_keys.h"
#include "logger/core/main_screen.h"
#include "logger/cw/messages.h"
#include "platform/pc.h"
#include "tui/input.h"

namespace {

constexpr size_t kCallMax = 14;
constexpr char kBlock = static_cast<char>(219);

void InfoPanelCurrent() { pc::Window(kInfoPanelLeft, kInfoPanelTop, kInfoPanelRight, kInfoPanelBottom); }

// The cursor as an absolute screen position, to put it back after drawing
// elsewhere.
struct ScreenCursor {
  int column, row;
};
ScreenCursor SaveCursor() {
  const pc::ConsoleState s = pc::GetConsoleState();
  return {s.left + s.cursor_x - 1, s.top + s.cursor_y - 1};
}
void RestoreCursor(ScreenCursor c) { pc::GotoXY(c.column - pc::WindowLeft() + 1, c.row - pc::WindowTop() + 1); }

std::string Part(const std::string& text, size_t pos, size_t count) {
  return pos < text.size() ? text.substr(pos, count) : std::string();
}


void WriteContactLine(const QsoRecord& q) {
  const std::string date = q.date.Get();
  pc::Write(" " + q.serial_sent.Get() + " " + Part(date, 0, 2) + "-" + Part(date, 2, 2) + "-" + Part(date, 4, 2) +
            "  " + q.time.Get() + " " + q.call.Get() + " " + q.report_received.Get() + " " +
            q.serial_received.Get() + " " + q.locator.Get() + " " + q.mode.Get() + " " + std::to_string(q.Points()));
  pc::WriteLn();
}

bool SameCall(const std::string& normalised, const std::string& other_call) {
  return !normalised.empty() && normalised == NormaliseCall(other_call);
}

// A cancelled contact does not count: working that station again must not
// be zeroed, nor answered with the F9 message on the air.
bool SameContact(const std::string& normalised, const QsoRecord& q) {
  return q.locator.Get() != CancelledMark() && SameCall(normalised, q.call.Get());
}

}  // namespace

std::string NormaliseCall(const std::string& call) {
  std::string result = call.substr(0, kCallMax);
  for (size_t pos = result.size(); pos >= 1; --pos) {
    if (result[pos - 1] != '/') continue;
    if (pos >= 2 && pos <= 4) {
      result.erase(pos - 1, 1);
    } else if (pos >= 5) {
      result.erase(pos - 1);
    }
  }
  return result;
}

bool CheckDuplicate(const std::string& call_text) {
  const std::string call = call_text.substr(0, kCallMax);
  const std::string normalised = NormaliseCall(call);
  pc::TextBackground(1);
  InfoPanelCurrent();
  pc::ClrScr();
  pc::TextColor(15);
  bool duplicate = false;

  // The new contact is compared with every logged one, an old contact only
  // with those before it.
  for (int n = 1; n < core.current_qso && InLog(n); ++n) {
    const QsoRecord& q = Qso(n);
    if (SameContact(normalised, q)) {
      if (core.field_exit != kFieldBandOrPartial) SendQsoB4();
      pc::TextColor(12);
      duplicate = true;
      WriteContactLine(q);
      pc::TextColor(15);
    } else if (!duplicate && !call.empty() && q.call.Get().find(call) != std::string::npos) {
      WriteContactLine(q);
    }
  }

  pc::TextColor(15);
  pc::TextBackground(2);
  LogWindowCurrent();

  if (duplicate) {
    const std::string entry_call = InLog(core.current_qso) ? EntryQso().call.Get() : call;
    const size_t blocks = entry_call.size() <= 12 ? 13 - entry_call.size() : 0;
    pc::GotoXY(8, core.entry_row);
    pc::TextColor(12);
    pc::Write(entry_call + std::string(blocks, kBlock));
    pc::TextColor(15);
    for (int j = 1; j <= 10; ++j) Beep(static_cast<uint16_t>(400 + 30 * j), 40);
  }
  return duplicate;
}

bool IsLoggedBefore(const std::string& call) {
  const std::string normalised = NormaliseCall(call.substr(0, kCallMax));
  for (int n = 1; n < core.current_qso && InLog(n); ++n) {
    if (SameContact(normalised, Qso(n))) return true;
  }
  return false;
}

void InstantCheck(const std::string& text, bool by_locator) {
  const ScreenCursor cursor = SaveCursor();
  pc::TextBackground(1);
  InfoPanelCurrent();
  pc::ClrScr();
  pc::TextColor(15);

  int column = 3, row = 1;
  if (!text.empty()) {
    for (int n = 1; n < core.next_qso && InLog(n) && column <= 46; ++n) {
      if (n == core.current_qso) continue;
      const QsoRecord& q = Qso(n);
      const bool match =
          by_locator ? q.locator.Get().compare(0, text.size(), text) == 0 : q.call.Get().find(text) != std::string::npos;
      if (!match) continue;
      pc::GotoXY(column, row);
      pc::Write(q.call.Get());
      if (++row > 7) {
        column += 14;
        row = 1;
      }
    }
  }

  pc::TextColor(15);
  pc::TextBackground(2);
  LogWindowCurrent();
  RestoreCursor(cursor);
}

void CheckOtherBands(const std::string& call) {
  const ScreenCursor cursor = SaveCursor();
  const std::string normalised = NormaliseCall(call);
  InfoPanelCurrent();

  for (int band = 1; band <= kBandCount; ++band) {
    const int column = 7 * (band - 1) + 4;
    pc::GotoXY(column, 6);
    pc::Write(Band(band).other_band_label);
    const std::string name = BandLogFileName(core.contest_name, band);
    if (!pc::FileExists(name)) {
      pc::GotoXY(column, 6);
      pc::TextColor(7);
      pc::Write(std::string(5, kBlock));
      pc::TextColor(15);
      continue;
    }
    std::string bytes;
    if (!pc::ReadWholeFile(name, bytes)) pc::RunIoError(100, "CheckOtherBands", name);
    // A tail shorter than a record is no contact.
    for (size_t offset = 0; offset + kQsoRecordSize <= bytes.size(); offset += kQsoRecordSize) {
      if (SameCall(normalised, QsoFromBytes(bytes.data() + offset).call.Get())) {
        pc::GotoXY(column, 6);
        pc::Write(" --- ");
        break;
      }
    }
  }

  pc::TextBackground(2);
  LogWindowCurrent();
  RestoreCursor(cursor);
  pc::TextColor(15);
}

bool CheckOtherBandsOfCall(const KeyPress& press) {
  CheckOtherBands(press.text);
  return true;
}
