// A keyer on COM1 with the timer running in virtual time, driven from the
// test: actions run on the program's thread between ticks, and every keyer
// tick records the key line, so element lengths are counted in keyer ticks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "logger/commands/contest.h"
#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "logger/cw/macros.h"
#include "logger/cw/ports.h"
#include "logger/locator/locator_state.h"
#include "logger/cw/morse.h"
#include "logger/cw/timer.h"
#include "logger_fixture.h"
#include "platform/harness.h"
#include "tui/input.h"
#include "tui/windows.h"

namespace keyer_test {

constexpr uint16_t kCom1 = 0x3FC;  // modem control of the serial port at 3F8h
constexpr uint8_t kDtr = 0x01, kRts = 0x02;

// One keyer tick as seen right after it ran.
struct TickSeen {
  bool key = false;
  bool ptt = false;
  bool queued = false;  // the queue still held something
};

inline std::vector<TickSeen>& Recorded() {
  static std::vector<TickSeen> ticks;
  return ticks;
}

inline void RecordingKeyer() {
  KeyerTickHandler();
  const uint8_t lines = pc::PortIn(kCom1);
  Recorded().push_back({(lines & kDtr) != 0, (lines & kRts) != 0, !cw.send_queue.empty()});
}

// A change of the key line: the keyer tick (counted from tick `from` of the
// recording) on which it happened.
struct Edge {
  size_t tick;
  bool down;
  bool operator==(const Edge&) const = default;
};

inline std::vector<Edge> KeyEdges(size_t from = 0) {
  std::vector<Edge> edges;
  bool down = false;
  const auto& ticks = Recorded();
  for (size_t t = from; t < ticks.size(); ++t) {
    if (ticks[t].key != down) {
      down = ticks[t].key;
      edges.push_back({t - from, down});
    }
  }
  return edges;
}

// The same edges counted from the first key down.
inline std::vector<Edge> KeyEdgesFromFirstDown(size_t from = 0) {
  std::vector<Edge> edges = KeyEdges(from);
  if (edges.empty()) return edges;
  const size_t first = edges.front().tick;
  for (Edge& e : edges) e.tick -= first;
  return edges;
}

// Morse back from the key line, for element lengths dot, dash, element
// space and letter space in keyer ticks: a dash is down longer than the
// middle of dot and dash; up for letter space + 3 or more ends a character,
// and a gap nearer the word gap than the character gap is a word space.
inline std::string DecodeKeying(const std::vector<Edge>& edges, int dot, int dash, int element_space,
                                int letter_space) {
  static const std::string kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?/=";
  auto char_of = [](const std::string& code) {
    for (char c : kChars)
      if (MorseCode(static_cast<uint8_t>(c)) == code) return std::string(1, c);
    return std::string("*");
  };
  const double down_split = (dot + dash) / 2.0;
  const double char_gap = letter_space + 3, word_gap = letter_space + element_space + 5;
  const double element_gap = element_space + 2;
  std::string text, code;
  for (size_t i = 0; i + 1 < edges.size(); i += 2) {
    const size_t length = edges[i + 1].tick - edges[i].tick;
    code += length > down_split ? '-' : '.';
    if (i + 2 < edges.size()) {
      const double gap = static_cast<double>(edges[i + 2].tick - edges[i + 1].tick);
      if (gap >= (char_gap + word_gap) / 2) {
        text += char_of(code) + " ";
        code.clear();
      } else if (gap >= (element_gap + char_gap) / 2) {
        text += char_of(code);
        code.clear();
      }
    }
  }
  if (!code.empty()) text += char_of(code);
  return text;
}

class KeyerTest : public ::testing::Test {
 protected:
  KeyerTest() {
    ResetCoreState();
    ResetCwState();
    ResetContestState();
    ResetLocatorState();
    ResetWindows();
    Recorded().clear();
  }

  // The timer on COM1 with the serial set, in the given mode; a contact on
  // the entry line (number `qso`).
  void Start(int mode = kModeCw, int qso = 1) {
    h.Start(
        [this, mode, qso](int, char**) {
          std::vector<QsoRecord> earlier;
          for (int i = 1; i < qso; ++i) earlier.push_back(FreshQsoRecord(i));
          UseLog(earlier);
          core.current_mode = static_cast<uint8_t>(mode);
          FillPortTables();
          SetMacroOwnCall("OK1QK");
          SetOwnLocator("JO59JJ");
          cw.buffers = {"CQ TEST %5 %5", "%2%3", "TU %5", "%5", "", "%4", "QRZ? %5", "CL?", "SRI QSO B4", "%1 %2%3 %4"};
          cw.keying_register = kCom1;
          InstallKeyingSet(KeyingKind::kSerial);
          SetElementLengths(22);
          cw.keyer_vector = FindFreeVector();
          InstallTimer();
          pc::SetVector(cw.keyer_vector, RecordingKeyer);
          for (;;) {
            uint16_t k = ReadKey();
            if (k == 'q') {
              RemoveTimer();
              return 0;
            }
            if (k == 'x' && action_) action_();
          }
        },
        {"keyer"});
    ASSERT_TRUE(h.Running()) << h.RunErrorReport();
  }

  // Runs f on the program's thread, between two ticks.
  void Do(std::function<void()> f) {
    action_ = std::move(f);
    h.Key('x');
    action_ = nullptr;
  }

  // Keyer ticks recorded so far.
  size_t TicksSoFar() const { return Recorded().size(); }
  // Lets virtual time run until the queue is empty and the key is up, at most
  // max_fast_ticks.
  void SendAll(uint64_t max_fast_ticks = 20000) {
    for (uint64_t t = 0; t < max_fast_ticks; t += 11) {
      bool idle = false;
      Do([&] {
        pc::InterruptsOff off;
        idle = cw.send_queue.empty();
      });
      if (idle) return;
      h.AdvanceTicks(11);
    }
    ADD_FAILURE() << "the queue did not empty";
  }

  std::string Decoded(size_t from = 0) const {
    return DecodeKeying(KeyEdges(from), cw.dot_length, cw.dash_length, cw.element_space, cw.letter_space);
  }

  ~KeyerTest() override {
    if (h.Running()) h.Key('q');
  }

  pc::harness::Harness h;

 private:
  std::function<void()> action_;
};

}  // namespace keyer_test

namespace keyer_test {

// Key line changes from the port writes, stamped with the fast tick.
inline std::vector<Edge> KeyEdgesInFastTicks(const pc::harness::Harness& h) {
  std::vector<Edge> edges;
  bool down = false;
  for (const auto& w : h.PortWrites()) {
    if (w.port != kCom1) continue;
    const bool now = (w.value & kDtr) != 0;
    if (now != down) {
      down = now;
      edges.push_back({static_cast<size_t>(w.fast_tick), down});
    }
  }
  return edges;
}

}  // namespace keyer_test
