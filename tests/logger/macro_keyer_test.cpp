// Messages on the air: the send keys, macros filled in when the keyer
// reaches them, cut numbers, the correction text at "#", the queue's limit
// and the CQ loop's timing, all decoded back from the key line.
#include <gtest/gtest.h>

#include <string>

#include "keyer_helpers.h"
#include "logger/cw/cw_settings.h"
#include "logger/cw/correction.h"
#include "logger/cw/macros.h"
#include "logger/cw/messages.h"
#include "logger/cw/send_message.h"

namespace {

using keyer_test::KeyerTest;
using keyer_test::Recorded;

constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kIns = 82;

class MessageTest : public KeyerTest {
 protected:
  // The entry line's call and report, as the editors leave them.
  void Contact(const std::string& call, const std::string& report = "599") {
    Do([=] {
      EntryQso().call.Set(call);
      EntryQso().report_sent.Set(report);
      PublishMacroTexts();
    });
  }
  std::string Sent(size_t from) {
    SendAll();
    h.AdvanceTicks(22);
    return Decoded(from);
  }
};

TEST(Macros, AbbreviationAndSerialText) {
  EXPECT_EQ(AbbreviateNumbers("599", true), "5NN");
  EXPECT_EQ(AbbreviateNumbers("599", false), "599");
  EXPECT_EQ(AbbreviateNumbers("59A", true), "5NA");  // aurora
  EXPECT_EQ(AbbreviateNumbers("1234567890", true), "123456");
  EXPECT_EQ(SerialTextOf("   9"), "009");
  EXPECT_EQ(SerialTextOf("  12"), "012");
  EXPECT_EQ(SerialTextOf("1234"), "1234");
  EXPECT_EQ(SerialTextOf(""), "000");
}

TEST(Macros, F10EditingPutsTheCorrectionMarksAfterTheCall) {
  EXPECT_EQ(WithCorrectionMarks("%1 TU"), "%1#### TU");
  EXPECT_EQ(WithCorrectionMarks("TU"), "T####U");
  EXPECT_EQ(WithCorrectionMarks("%1## %2#%3"), "%1#### %2%3");
  EXPECT_EQ(WithCorrectionMarks(std::string(50, 'A')).size(), 50u);
  EXPECT_EQ(WithCorrectionMarks("#"), "####");
}

TEST_F(MessageTest, F2WithCutNumbersAndInsWithout) {
  Start(kModeCw, 9);
  Contact("OK2ABC");
  size_t from = Recorded().size();
  Do([] { SendMessage(kF2); });
  EXPECT_EQ(Sent(from), "5NNTTN");
  EXPECT_EQ(cw.send_queue, "");

  Do([] { cw.abbreviation = false; });
  from = Recorded().size();
  Do([] { SendMessage(kIns); });
  EXPECT_EQ(Sent(from), "OK2ABC 599009 JO59JJ");
}

TEST_F(MessageTest, InsOnADuplicateSendsTheF9Message) {
  Start(kModeCw, 3);
  Contact("OK2ABC");
  Do([] { core.duplicate = true; });
  const size_t from = Recorded().size();
  Do([] { SendMessage(kIns); });
  EXPECT_EQ(Sent(from), "SRI QSO B4");
}

TEST_F(MessageTest, InSsbTheSendKeysQueueNothing) {
  Start(kModeSsb);
  Contact("OK2ABC");
  bool queued = true;
  Do([&] { queued = SendMessage(kF2) || SendMessage(kIns) || SendMessage(kF1); });
  EXPECT_FALSE(queued);
  EXPECT_TRUE(cw.send_queue.empty());
}

TEST_F(MessageTest, MarksThatAreNotKeyed) {
  Start();
  Contact("OK2ABC");
  struct Case {
    std::string queue, sent;
  } cases[] = {
      {"A%9B", "AB"},        // an unknown macro goes without a trace
      {"A%", "A"},           // "%" at the end of the queue
      {"A#B", "AB"},         // "#" with no correction text
      {"%5 %4", "OK1QK JO59JJ"},
      {"A\xFF" "B", "AB"},   // the end-of-call mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queue);
    const size_t from = Recorded().size();
    Do([&] { AppendToSendQueue(c.queue); });
    EXPECT_EQ(Sent(from), c.sent);
  }
}

TEST_F(MessageTest, AReplacementHoldingMarksIsKeyedAsItStands) {
  Start();
  Do([] {
    SetMacroOwnCall("%5+#%1");
  });
  const size_t from = Recorded().size();
  Do([] { AppendToSendQueue("%5E"); });
  EXPECT_EQ(Sent(from), "51E");  // the marks in it are skipped, not expanded again
  EXPECT_EQ(cw.dot_length, 9);   // nor did its "+" change the speed
}

TEST_F(MessageTest, TheQueueIsCutAt255AndKeepsTheEndOfCallMark) {
  Start();
  Do([] {
    pc::InterruptsOff off;
    AppendToSendQueue(std::string(250, 'E'));
    AppendToSendQueue(std::string(50, 'T'));
  });
  EXPECT_EQ(cw.send_queue, std::string(250, 'E') + "TTTTT");
  Do([] { AbortSending(); });

  Do([] {
    SetMacroOwnCall(std::string(35, 'K'));
    pc::InterruptsOff off;
    ReplaceSendQueue("%5" + std::string(240, 'E') + "\xFF");
    cw.send_lead = 1;
    cw.literal_front = 0;
  });
  h.AdvanceTicks(2);  // the macro is expanded on the first keyer tick
  ASSERT_EQ(cw.send_queue.size(), 255u);
  EXPECT_EQ(cw.send_queue.substr(0, 35), std::string(35, 'K'));
  EXPECT_EQ(cw.send_queue.back(), '\xFF');
}

TEST_F(MessageTest, LettersTypedAfterInsReachTheAirOnce) {
  Start(kModeCw, 1);
  Do([] { cw.buffers[9] = "%1#### %2%3"; });
  Contact("OK2AB");

  // Typed while the call is being keyed: sent at "#", right after the call.
  size_t from = Recorded().size();
  Do([] { SendMessage(kIns); });
  h.AdvanceTicks(40);
  ASSERT_EQ(cw.send_queue.find("%1"), std::string::npos) << "the call is not being keyed yet";
  Do([] { CollectCorrection('C', "OK2ABC"); });
  Do([] { CollectCorrection('D', "OK2ABCD"); });
  EXPECT_EQ(Sent(from), "OK2ABCD 5NNTT1");

  // Typed before the keyer reached %1: in the call, and not again at "#".
  Contact("OK2AB");
  from = Recorded().size();
  Do([] {
    SendMessage(kIns);
    CollectCorrection('C', "OK2ABC");
  });
  EXPECT_EQ(Sent(from), "OK2ABC 5NNTT1");
}

TEST_F(MessageTest, TheMessageQueuedByStoringTakesTheStoredContact) {
  Start(kModeCw, 5);
  Do([] { cw.buffers[2] = "TU %1 %2"; });
  QsoRecord stored = FreshQsoRecord(4);
  stored.call.Set("DL1XYZ");
  stored.report_sent.Set("599");
  Contact("");  // the next, empty line is on the entry line already
  size_t from = Recorded().size();
  Do([&] { SendAfterStore(stored, false); });
  EXPECT_EQ(Sent(from), "TU DL1XYZ 5NN");
  from = Recorded().size();
  Do([&] { SendAfterStore(stored, true); });
  EXPECT_EQ(Sent(from), "DL1XYZ TU DL1XYZ 5NN");
}

TEST_F(MessageTest, ADuplicateFoundWhileSendingGivesWayToTheF9Message) {
  Start();
  Contact("OK2ABC");
  Do([] { SendMessage(kF1); });
  h.AdvanceTicks(30);
  ASSERT_TRUE(Recorded().back().key);
  const size_t from = Recorded().size();
  Do([] { SendQsoB4(); });
  EXPECT_EQ(h.PortValue(keyer_test::kCom1) & keyer_test::kDtr, 0);
  EXPECT_EQ(Sent(from), "SRI QSO B4");
  // Nothing queued: nothing to replace.
  Do([] { SendQsoB4(); });
  EXPECT_TRUE(cw.send_queue.empty());
}

TEST_F(MessageTest, TheCqLoopRepeatsAfterItsDelayAndStopsAtEsc) {
  Start();
  Contact("");
  constexpr int32_t kDelay = 36;  // two seconds
  Do([] {
    cw.buffers[0] = "CQ";
    ToggleCqLoop(kDelay);
  });
  h.AdvanceTicks(11 * 300);
  auto edges = keyer_test::KeyEdgesInFastTicks(h);
  // Calls: CQ is 4 + 4 elements; find the gaps longer than a word.
  std::vector<size_t> gaps;
  for (size_t i = 1; i + 1 < edges.size(); i += 2) {
    const size_t up = edges[i + 1].tick - edges[i].tick;
    if (up > 100) gaps.push_back(up);
  }
  ASSERT_GE(gaps.size(), 2u);
  for (size_t gap : gaps) {
    // From the end of the call: the mark (a letter space and a tick later),
    // delay + 1 slow ticks to queue the next, one more for the PTT lead.
    const size_t letter_space = 27 + 3;
    EXPECT_GE(gap, letter_space + (kDelay + 1) * 11);
    EXPECT_LE(gap, letter_space + 4 + (kDelay + 2) * 11 + 2);
  }
  Do([] { AbortSending(); });
  EXPECT_EQ(cw.cq_loop_halted, 1);
  edges = keyer_test::KeyEdgesInFastTicks(h);
  h.AdvanceTicks(11 * 200);
  EXPECT_EQ(keyer_test::KeyEdgesInFastTicks(h).size(), edges.size());  // halted: nothing new keyed
  Do([] { SendMessage(kF1); });  // F1 restarts the call and the loop
  EXPECT_EQ(cw.cq_loop_halted, 0);
  EXPECT_EQ(cw.cq_pause_counter, kDelay - 5);
  const size_t from = Recorded().size();
  EXPECT_EQ(Sent(from), "CQ");
}

}  // namespace
