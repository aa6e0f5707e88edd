// The element generator in virtual time: element programs and gaps counted
// in keyer ticks, acceleration marks, the marks that are not keyed, and the
// ways sending stops or is replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyer_helpers.h"
#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "logger/cw/morse.h"

namespace {

using keyer_test::Edge;
using keyer_test::KeyEdgesFromFirstDown;
using keyer_test::KeyerTest;
using keyer_test::Recorded;

TEST(MorseTable, EveryCharacterHasItsProgramAndNothingElseIsSendable) {
  struct Case {
    uint8_t ch;
    const char* code;
  } cases[] = {{'A', ".-"}, {'E', "."}, {'T', "-"}, {'0', "-----"}, {'9', "----."}, {'?', "..--.."},
               {'/', "-..-."}, {'=', "-...-"}, {'Q', "--.-"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ch);
    EXPECT_EQ(MorseCode(c.ch), c.code);
    const ElementProgram* program = MorseProgram(c.ch);
    ASSERT_NE(program, nullptr);
    const size_t n = std::string(c.code).size();
    ASSERT_EQ(program->length, 2 * n);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(program->steps[2 * i], c.code[i] == '.' ? ElementStep::kDot : ElementStep::kDash);
      EXPECT_EQ(program->steps[2 * i + 1], i + 1 < n ? ElementStep::kElementSpace : ElementStep::kLetterSpace);
    }
  }
  ASSERT_NE(MorseProgram(' '), nullptr);
  EXPECT_EQ(MorseProgram(' ')->length, 1);
  for (uint8_t ch : {'.', ',', 'a', '%', '+', '#', '\xFF', '\0', '\x86'}) {
    SCOPED_TRACE(static_cast<int>(ch));
    EXPECT_EQ(MorseProgram(ch), nullptr);
  }
}

// Key edges counted in keyer ticks from the first key down, speed 22 and
// the default weights (dot 9, dash 27, element space 6, letter space 27).
TEST_F(KeyerTest, ElementLengthsAndGapsAreExactToTheTick) {
  struct Case {
    const char* text;
    std::vector<Edge> edges;
  } cases[] = {
      {"E", {{0, true}, {9, false}}},
      {"T", {{0, true}, {27, false}}},
      {"EE", {{0, true}, {9, false}, {39, true}, {48, false}}},       // 30 up between the dots
      {"E E", {{0, true}, {9, false}, {47, true}, {56, false}}},      // 38 up around the blank
      {"AE", {{0, true}, {9, false}, {17, true}, {44, false}, {74, true}, {83, false}}},
      {"e", {{0, true}, {9, false}}},                                  // lower case is sent as upper
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const size_t from = Recorded().size();
    Do([&] { AppendToSendQueue(c.text); });
    SendAll();
    h.AdvanceTicks(11);
    EXPECT_EQ(KeyEdgesFromFirstDown(from), c.edges);
  }
}

TEST_F(KeyerTest, AeTickByTick) {
  Start();
  Do([] { AppendToSendQueue("AE"); });
  SendAll();
  h.AdvanceTicks(11);
  const auto& ticks = Recorded();
  size_t first = 0;
  while (first < ticks.size() && !ticks[first].key) ++first;
  ASSERT_LT(first + 84, ticks.size());
  for (size_t t = 0; t <= 84; ++t) {
    SCOPED_TRACE(t);
    const bool down = t < 9 || (t >= 17 && t < 44) || (t >= 74 && t < 83);
    EXPECT_EQ(ticks[first + t].key, down);
    EXPECT_TRUE(ticks[first + t].ptt);  // PTT is up from before the first element to the last tick
  }
}

TEST_F(KeyerTest, CharactersWithoutMorseTakeOneTickAndMakeNoSound) {
  Start();
  auto first_down_after = [&](const char* text) {
    const size_t from = Recorded().size();
    Do([&] { AppendToSendQueue(text); });
    SendAll();
    h.AdvanceTicks(11);
    // Counted from the first tick that keyed anything: the lead is the same
    // for both texts, so the difference is what the skipped ones cost.
    const auto edges = keyer_test::KeyEdges(from);
    return edges.empty() ? size_t{0} : edges.front().tick;
  };
  // Both start keying at the same slow-tick phase only if queued at the same
  // phase: queue each right after a slow tick.
  h.AdvanceTicks(11 - h.FastTicks() % 11);
  const size_t plain = first_down_after("E");
  h.AdvanceTicks(11 - h.FastTicks() % 11);
  const size_t skipped = first_down_after(".,E");
  EXPECT_EQ(skipped, plain + 2);
  EXPECT_EQ(Decoded(), "E E");
}

TEST_F(KeyerTest, PlusAndMinusSwitchToTheAcceleratedSpeedAndBack) {
  Start();
  Do([] {
    pc::InterruptsOff off;
    cw.acceleration_wpm = 10;
  });
  Do([] { AppendToSendQueue("+E-E"); });
  SendAll();
  h.AdvanceTicks(11);
  const auto edges = KeyEdgesFromFirstDown();
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges[1].tick - edges[0].tick, 6u);  // 200 div 32
  EXPECT_EQ(edges[3].tick - edges[2].tick, 9u);  // 200 div 22
  EXPECT_EQ(cw.dot_length, 9);
}

TEST_F(KeyerTest, EscMidDashReleasesTheKeyAndAnAcceleratedPartDoesNotOutliveIt) {
  Start();
  Do([] {
    pc::InterruptsOff off;
    cw.acceleration_wpm = 10;
  });
  Do([] { AppendToSendQueue("+TTTT-E"); });
  h.AdvanceTicks(22);  // lead, then the first dash is down
  ASSERT_TRUE(Recorded().back().key);
  Do([] { AbortSending(); });
  EXPECT_EQ(h.PortValue(keyer_test::kCom1) & keyer_test::kDtr, 0);
  ASSERT_FALSE(h.SpeakerEvents().empty());
  EXPECT_EQ(h.SpeakerEvents().back().frequency_hz, 0);
  EXPECT_TRUE(cw.send_queue.empty());
  EXPECT_EQ(cw.dot_length, 9);  // back at the normal speed
  const size_t from = Recorded().size();
  Do([] { AppendToSendQueue("E"); });
  SendAll();
  h.AdvanceTicks(11);
  const auto edges = KeyEdgesFromFirstDown(from);
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_EQ(edges[1].tick, 9u);
}

TEST_F(KeyerTest, ReplacingTheQueueMidElementStartsTheNewTextWithTheKeyUp) {
  Start();
  Do([] { AppendToSendQueue("TTT"); });
  h.AdvanceTicks(22);
  ASSERT_TRUE(Recorded().back().key);
  const size_t from = Recorded().size();
  Do([] { ReplaceSendQueue("E"); });
  EXPECT_EQ(h.PortValue(keyer_test::kCom1) & keyer_test::kDtr, 0);
  SendAll();
  h.AdvanceTicks(11);
  // The E's dot is 9 ticks from its first tick, not the rest of the dash.
  const auto edges = keyer_test::KeyEdges(from);
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_EQ(edges[0].tick, 0u);
  EXPECT_EQ(edges[1].tick, 9u);
  EXPECT_EQ(Decoded(from), "E");
}

TEST_F(KeyerTest, SidetoneFollowsTheKeyAtItsFrequencyOrStaysSilent) {
  Start();
  Do([] { AppendToSendQueue("E"); });
  SendAll();
  bool sounded = false;
  for (const auto& e : h.SpeakerEvents()) sounded |= e.frequency_hz == 500;
  EXPECT_TRUE(sounded);
  EXPECT_EQ(h.SpeakerEvents().back().frequency_hz, 0);
  const size_t events = h.SpeakerEvents().size();
  Do([] { cw.sidetone_on = 0; });
  Do([] { AppendToSendQueue("E"); });
  SendAll();
  for (size_t i = events; i < h.SpeakerEvents().size(); ++i) EXPECT_EQ(h.SpeakerEvents()[i].frequency_hz, 0);
}

TEST_F(KeyerTest, InSsbQueuedCwHoldsPttWithoutChatter) {
  Start(kModeSsb);
  Do([] { AppendToSendQueue("TEST"); });
  h.AdvanceTicks(11 * 40);
  bool keyed = false;
  for (const auto& t : Recorded()) {
    keyed |= t.key;
    if (t.queued && !t.ptt) {
      ADD_FAILURE() << "PTT dropped while the queue held CW";
      break;
    }
  }
  EXPECT_TRUE(keyed);
  SendAll();
  h.AdvanceTicks(22);  // empty again: the slow tick gives PTT back to CapsLock (off)
  EXPECT_EQ(h.PortValue(keyer_test::kCom1) & keyer_test::kRts, 0);
}

}  // namespace
