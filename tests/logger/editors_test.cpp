// The entry-line field editors through the running logger: what each field
// accepts, overwrite and insert, the cursor keys, the hot keys of the CALL
// field and of the other fields, wipe and cancel, the correction text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/commands/contest.h"
#include "logger/core/core_state.h"
#include "logger/cw/cw_state.h"
#include "spine_helpers.h"

namespace {

using spine_test::SpineTest;

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string InfoPanel(const pc::harness::Harness& h) {
  std::string text;
  for (int row = 19; row <= 25; ++row) text += h.Text(1, row, 61) + "\n";
  return text;
}

TEST_F(SpineTest, CallFieldEditing) {
  StartAtMainScreen();
  using Keys = std::vector<pc::KeyCode>;
  auto typed = [](const std::string& text) {
    Keys keys;
    for (char c : text) keys.push_back(static_cast<pc::KeyCode>(static_cast<uint8_t>(c)));
    return keys;
  };
  auto join = [](Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Keys left4(4, key::kLeft);
  struct Case {
    const char* what;
    Keys keys;
    std::string call;
  } cases[] = {
      {"lower case and dash", typed("n0call-p"), "N0CALL/P"},
      {"foreign characters refused", typed("ok1*.a b"), "OK1A"},
      {"14 characters at most", typed("ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKLMN"},
      {"Del frees room", join(join(typed("ABCDEFGHIJKLMN"), {key::kHome, key::kDel, key::kEnd}), typed("X")),
       "BCDEFGHIJKLMNX"},
      {"overwrite on the C", join(join(typed("N0CALL"), left4), typed("X")), "N0XALL"},
      {"insert on the C", join(join(join({key::Alt('i')}, typed("N0CALL")), left4), join(typed("X"), {key::Alt('i')})),
       "N0XCALL"},
      {"Backspace at column 1 takes the last character", join(typed("N0CALL"), {key::kHome, key::kBackspace}),
       "N0CAL"},
      {"Del at the cursor", join(typed("N0CALL"), {key::kHome, key::kRight, key::kDel}), "NCALL"},
      {"Right stops after the text", join(typed("AB"), join({key::kRight, key::kRight}, typed("C"))), "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.Keys(c.keys);
    EXPECT_EQ(EntryQso().call.Get(), c.call);
    EXPECT_EQ(Trimmed(LogText(8, 1, 14)), c.call);
    h.Key(key::Alt('w'));
    EXPECT_EQ(EntryQso().call.Get(), "");
  }
  EXPECT_FALSE(core.insert_mode);
}

TEST_F(SpineTest, ReportAndSerialFieldsStartOnTheirColumns) {
  StartAtMainScreen();
  h.Key(key::AltF(4));  // CW
  EXPECT_EQ(LogText(23, 1, 3), "599");
  EXPECT_EQ(LogText(49, 1, 3), "CW ");
  h.Type("OK1ABC");
  Enter();
  EXPECT_EQ(CursorWindowColumn(), 24);  // on the middle 9
  h.Type("7");
  EXPECT_EQ(LogText(23, 1, 3), "579");
  h.Type("99");  // the second 9 replaces the last 9, the third is beyond the field
  EXPECT_EQ(LogText(23, 1, 3), "579");
  Enter();
  Enter();
  h.Type("45");
  Enter();  // padded to 045, on to the locator
  EXPECT_EQ(LogText(36, 1, 4), "045 ");
  h.Key(key::kTab);  // back to the serial
  EXPECT_EQ(CursorWindowColumn(), 36);
  h.Type("123");
  EXPECT_EQ(EntryQso().serial_received.Get(), "123");
  h.Type("45");  // the fourth digit fits, the fifth does not
  EXPECT_EQ(EntryQso().serial_received.Get(), "1234");
}

// The cursor column counts on from where Right left it, so a field's limit
// holds even when the text is shorter than the cursor column.
TEST_F(SpineTest, AfterRightInAnEmptyFieldTheCursorLimitsHold) {
  StartAtMainScreen();
  h.Type("OK1ABC");
  h.Key(key::kSpace);  // the serial received, empty
  h.Keys({key::kRight, key::kRight});
  h.Type("12345");
  EXPECT_EQ(EntryQso().serial_received.Get(), "12");
  h.Key(key::kSpace);  // the locator, empty
  h.Keys({key::kRight, key::kRight, key::kRight});
  h.Type("jo70fd");
  EXPECT_EQ(EntryQso().locator.Get(), "JO7");
  EXPECT_EQ(LogText(41, 1, 6), "JO7   ");

  // The report sent emptied and entered again takes all three characters;
  // after Right it takes what fits from there.
  h.Keys({key::kTab, key::kTab, key::kTab});  // back to the report sent
  h.Keys({key::kBackspace, key::kBackspace, key::kBackspace});
  Enter();             // on to the report received
  h.Key(key::kTab);    // into the empty report sent again
  ASSERT_EQ(EntryQso().report_sent.Get(), "");
  h.Type("579");
  EXPECT_EQ(EntryQso().report_sent.Get(), "579");
  h.Keys({key::kBackspace, key::kBackspace, key::kBackspace});
  Enter();
  h.Key(key::kTab);
  h.Key(key::kRight);
  h.Type("579");
  EXPECT_EQ(EntryQso().report_sent.Get(), "57");
}

// The serial sent starts in the cell right after the report sent; from
// contact 1000 on its first character is a digit that must stay visible.
TEST_F(SpineTest, DeletingInAFieldLeavesTheNextColumnAlone) {
  std::vector<QsoRecord> qsos;
  for (int n = 1; n <= 999; ++n) qsos.push_back(TestContact(n, {.call = "OK1AB", .locator = "JO69JJ"}));
  h.WriteFile("TEST.144", BandLogBytes(qsos));
  StartAtMainScreen();
  const int row = CursorWindowRow();
  ASSERT_EQ(LogText(26, row, 4), "1000");
  h.Type("OK1ABC");
  Enter();  // report sent "59 "
  h.Key(key::kBackspace);  // the blank of "59 " goes
  EXPECT_EQ(EntryQso().report_sent.Get(), "59");
  EXPECT_EQ(LogText(26, row, 4), "1000");
  h.Key(key::kHome);
  h.Key(key::kDel);
  EXPECT_EQ(LogText(23, row, 3), "9  ");
  EXPECT_EQ(LogText(26, row, 4), "1000");
}

TEST_F(SpineTest, AltZeroJumpsToTheNumberAsTyped) {
  std::vector<QsoRecord> qsos;
  for (int n = 1; n <= 15; ++n) {
    qsos.push_back(TestContact(n, {.call = "OK1A" + std::string(1, static_cast<char>('A' + n)), .locator = "JO69JJ"}));
  }
  h.WriteFile("TEST.144", BandLogBytes(qsos));
  StartAtMainScreen();
  h.Key(key::Alt('0'));
  h.Type("000012");
  Enter();
  EXPECT_EQ(core.current_qso, 12);
  EXPECT_EQ(CursorWindowRow(), 1);
  EXPECT_EQ(Trimmed(LogText(8, 1, 14)), Qso(12).call.Get());
}

TEST_F(SpineTest, LocatorFieldRefusesYAndZAndPlusStoresAndQueuesTheF3Message) {
  StartAtMainScreen();
  cw.buffers[2] = "TU";
  h.Key(key::AltF(4));  // CW
  h.Type("OK1ABC");
  h.Key(key::kSpace);
  h.Type("5");
  h.Key(key::kSpace);  // the locator
  h.Type("JO69JYZ");
  EXPECT_EQ(EntryQso().locator.Get(), "JO69J");
  EXPECT_FALSE(h.ScreenText().find("QRB = ") != std::string::npos);
  h.Type("J");  // six characters: the locator line shows the distance
  EXPECT_NE(h.ScreenText().find("QRB = 113 km"), std::string::npos);
  h.Type("+");
  std::vector<QsoRecord> log = LogFile();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].locator.Get(), "JO69JJ");
  EXPECT_EQ(log[0].mode.Get(), "CW ");
  {
    pc::InterruptsOff lock;
    EXPECT_EQ(cw.send_queue.substr(0, 2), "TU");
  }
  EXPECT_FALSE(core.send_after_log);  // cleared by the store
}

TEST_F(SpineTest, CallChangedAfterInsIsSentAgainBeforeTheF3Message) {
  StartAtMainScreen();
  cw.buffers[2] = "TU";
  h.Key(key::AltF(4));  // CW
  h.Type("OK1AB");
  core.ins_sent = true;  // the Ins message went out for this call
  EXPECT_FALSE(core.resend_call);
  h.Type("C");
  EXPECT_TRUE(core.resend_call);
  h.Key(key::kSpace);
  h.Type("5");
  h.Key(key::kSpace);
  h.Type("JO69JJ+");
  ASSERT_EQ(LogFile().size(), 1u);
  {
    pc::InterruptsOff lock;
    EXPECT_EQ(cw.send_queue.substr(0, 9), "OK1ABC TU");
  }
  EXPECT_FALSE(core.resend_call);
  EXPECT_FALSE(core.ins_sent);
}

TEST_F(SpineTest, PlusInSsbStoresWithoutQueueingAnything) {
  StartAtMainScreen();
  cw.buffers[2] = "TU";
  h.Type("OK1ABC");
  h.Key(key::kSpace);
  h.Type("5");
  h.Key(key::kSpace);
  h.Type("JO69JJ+");
  EXPECT_EQ(LogFile().size(), 1u);
  pc::InterruptsOff lock;
  EXPECT_EQ(cw.send_queue, "");
}

TEST_F(SpineTest, WipeClearsTheNewLineAndCancelsOnlyFromTheCallField) {
  StartAtMainScreen();
  TypeContact("OK1ABC", "1", "JO69JJ");
  // The new line, wiped from its locator field.
  h.Type("OK1XYZ");
  h.Key(key::kSpace);
  h.Type("12");
  h.Key(key::kSpace);
  h.Type("JO6");
  h.Key(key::kF11);
  EXPECT_EQ(CursorWindowColumn(), 8);
  EXPECT_EQ(EntryQso().call.Get(), "");
  EXPECT_EQ(LogText(36, 2, 4), "    ");
  EXPECT_EQ(LogText(41, 2, 6), "      ");

  // A logged contact: nothing from the report field, cancelled from the call.
  h.Key(key::kUp);
  Enter();  // report sent of contact 1
  h.Key(key::Alt('w'));
  EXPECT_EQ(CursorWindowColumn(), 24);
  EXPECT_EQ(LogText(41, 1, 6), "JO69JJ");
  h.Key(key::kTab);  // back to its CALL field
  h.Key(key::AltF(8));
  EXPECT_EQ(LogText(41, 1, 6), std::string(6, '\xFE'));
  EXPECT_EQ(LogText(53, 1, 5), "    0");
  EXPECT_EQ(Qso(1).call.Get(), "OK1ABC");
  EXPECT_EQ(Qso(1).Points(), 0);
}

TEST_F(SpineTest, HelpFromTheCallFieldKeepsEditingTheSameCall) {
  StartAtMainScreen();
  h.Type("OK1");
  h.Key(key::Alt('h'));
  EXPECT_EQ(cw.help_shown, 1);
  EXPECT_NE(h.ScreenText().find("C O M M A N D S"), std::string::npos);
  h.Key(key::kEsc);
  EXPECT_EQ(cw.help_shown, 0);
  h.Type("ABC");
  EXPECT_EQ(EntryQso().call.Get(), "OK1ABC");
  EXPECT_EQ(Trimmed(LogText(8, 1, 14)), "OK1ABC");
  EXPECT_EQ(CursorWindowColumn(), 14);
}

TEST_F(SpineTest, UpOnTheFirstContactAndDownOnTheNewOneDoNothing) {
  StartAtMainScreen();
  h.Key(key::kUp);
  h.Key(key::kDown);
  h.Type("A");
  EXPECT_EQ(EntryQso().call.Get(), "A");
  h.Key(key::Alt('w'));
  TypeContact("OK1ABC", "1", "JO69JJ");
  h.Key(key::kDown);  // already on the new contact
  EXPECT_EQ(core.current_qso, 2);
  h.Key(key::kUp);
  EXPECT_EQ(core.current_qso, 1);
  h.Key(key::kUp);  // contact 1 is the first
  EXPECT_EQ(core.current_qso, 1);
  EXPECT_EQ(CursorWindowRow(), 1);
  h.Key(key::kDown);
  EXPECT_EQ(core.current_qso, 2);
}

TEST_F(SpineTest, ModeChangeOnTheNewAndOnAnOldContact) {
  StartAtMainScreen();
  TypeContact("OK1ABC", "1", "JO69JJ");  // SSB
  h.Key(key::AltF(4));
  EXPECT_EQ(core.current_mode, kModeCw);
  EXPECT_EQ(LogText(49, 2, 3), "CW ");
  EXPECT_EQ(LogText(23, 2, 3), "599");
  // Back on contact 1: its mode changes, the loop's does not.
  h.Key(key::kUp);
  h.Key(key::AltF(3));
  EXPECT_EQ(Qso(1).mode.Get(), "SSB");
  EXPECT_EQ(Qso(1).report_sent.Get(), "59 ");
  h.Key(key::AltF(4));
  EXPECT_EQ(Qso(1).mode.Get(), "CW ");
  EXPECT_EQ(Qso(1).report_received.Get(), "599");
  EXPECT_EQ(core.current_mode, kModeCw);
  h.Key(key::AltF(3));
  EXPECT_EQ(core.current_mode, kModeCw);
}

TEST_F(SpineTest, PartialCheckListsMatchingContactsAndKeepsTheCall) {
  StartAtMainScreen();
  TypeContact("OK1ABC", "1", "JO69JJ");
  TypeContact("DL2XYZ", "2", "JO69JJ");
  h.Type("OK1");
  h.Key(key::Alt('p'));
  std::string panel = InfoPanel(h);
  EXPECT_NE(panel.find("OK1ABC"), std::string::npos) << panel;
  EXPECT_EQ(panel.find("DL2XYZ"), std::string::npos) << panel;
  EXPECT_EQ(EntryQso().call.Get(), "OK1");
  EXPECT_EQ(CursorWindowColumn(), 11);
  EXPECT_EQ(LogFile().size(), 2u);
}

TEST_F(SpineTest, InstantCheckFollowsTheCallAndTheLocator) {
  StartAtMainScreen();
  TypeContact("OK1ABC", "1", "JO69JJ");
  TypeContact("DL2XYZ", "2", "JN58TD");
  core.instant_check = true;
  h.Type("K1");
  EXPECT_NE(InfoPanel(h).find("OK1ABC"), std::string::npos);
  EXPECT_EQ(InfoPanel(h).find("DL2XYZ"), std::string::npos);
  h.Key(key::kSpace);
  h.Key(key::kSpace);  // the locator
  h.Type("JN");
  EXPECT_NE(InfoPanel(h).find("DL2XYZ"), std::string::npos);
  EXPECT_EQ(InfoPanel(h).find("OK1ABC"), std::string::npos);
}

TEST_F(SpineTest, CorrectionTextCollectsTypedLettersUntilStopped) {
  StartAtMainScreen();
  {
    pc::InterruptsOff lock;
    cw.collecting = true;
  }
  auto correction = [] {
    pc::InterruptsOff lock;
    return cw.correction;
  };
  h.Type("OK1ABC");
  EXPECT_EQ(correction(), "OK1A");  // cut to 4
  h.Key(key::kBackspace);
  EXPECT_EQ(correction(), "OK1");
  h.Type("X");  // collecting stopped by Backspace
  EXPECT_EQ(correction(), "OK1");
  h.Key(key::kEsc);
  EXPECT_EQ(correction(), "");

  // A wipe empties the correction text but goes on collecting.
  {
    pc::InterruptsOff lock;
    cw.collecting = true;
  }
  h.Type("DL");
  h.Key(key::Alt('w'));
  EXPECT_EQ(correction(), "");
  h.Type("G4");
  EXPECT_EQ(correction(), "G4");
}

TEST_F(SpineTest, HashAndLessThanTogglePttInEveryField) {
  StartAtMainScreen();
  h.Type("#");
  EXPECT_EQ(cw.ptt_state, 1);
  EXPECT_EQ(cw.capslock_override, 1);
  h.Type("OK1ABC");
  Enter();
  h.Type("<");
  EXPECT_EQ(cw.ptt_state, 0);
  EXPECT_EQ(EntryQso().call.Get(), "OK1ABC");
  EXPECT_EQ(EntryQso().report_sent.Get(), "59 ");
}

}  // namespace
