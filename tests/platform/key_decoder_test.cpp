#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using pc::KeyCode;
using pc::terminal::KeyDecoder;

// Feeds the bytes in one read, then lets the Esc timeout pass.
KeyDecoder::Output Decode(const std::string& bytes) {
  KeyDecoder decoder;
  KeyDecoder::Output out;
  decoder.Feed(bytes, out);
  decoder.Flush(out);
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<KeyCode> keys;
};

const std::vector<Case> kCases = {
    // Plain bytes.
    {"letters and controls", "aZ\r\t\n\x03\x1a", {'a', 'Z', 13, 9, 10, 3, 26}},
    {"both backspaces", std::string("\x7f\x08"), {8, 8}},
    {"NUL is no key", std::string("a\0b", 3), {'a', 'b'}},
    // Function keys, every form.
    {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {key::kF1, key::kF2, key::kF3, key::kF4}},
    {"F1-F4 kitty", "\x1b[P\x1b[Q\x1b[13~\x1b[S", {key::kF1, key::kF2, key::kF3, key::kF4}},
    {"F5-F12", "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
     {key::kF5, key::kF6, key::kF10, key::kF11, key::kF12}},
    {"old xterm F1-F5", "\x1b[11~\x1b[15~", {key::kF1, key::kF5}},
    {"Linux console F1-F5", "\x1b[[A\x1b[[C\x1b[[E", {key::kF1, key::kF3, key::kF5}},
    {"Shift-F", "\x1b[1;2P\x1b[1;2S\x1b[15;2~\x1b[21;2~", {key::ShiftF(1), key::ShiftF(4), key::ShiftF(5), key::ShiftF(10)}},
    {"Ctrl-F", "\x1b[1;5P\x1b[15;5~\x1b[21;5~", {key::CtrlF(1), key::CtrlF(5), key::CtrlF(10)}},
    {"Alt-F", "\x1b[1;3Q\x1b[19;3~\x1b[21;3~", {key::AltF(2), key::AltF(8), key::AltF(10)}},
    {"modified F3 is a key, not a cursor report", "\x1b[1;2R\x1b[1;5R\x1b[1;3R\x1b[13;2~",
     {key::ShiftF(3), key::CtrlF(3), key::AltF(3), key::ShiftF(3)}},
    {"a real cursor report is swallowed", "\x1b[12;40Rx", {'x'}},
    {"Shift-F11, Ctrl-F12", "\x1b[23;2~\x1b[24;5~", {key::kShiftF11, key::kCtrlF12}},
    // Cursor block.
    {"arrows CSI and SS3", "\x1b[A\x1b[B\x1b[D\x1b[C\x1bOA\x1bOD",
     {key::kUp, key::kDown, key::kLeft, key::kRight, key::kUp, key::kLeft}},
    {"every Home", "\x1b[1~\x1b[7~\x1b[H\x1bOH", {key::kHome, key::kHome, key::kHome, key::kHome}},
    {"every End", "\x1b[4~\x1b[8~\x1b[F\x1bOF", {key::kEnd, key::kEnd, key::kEnd, key::kEnd}},
    {"PgUp PgDn Ins Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {key::kPgUp, key::kPgDn, key::kIns, key::kDel}},
    {"Ctrl cursor keys", "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
     {key::kCtrlLeft, key::kCtrlRight, key::kCtrlHome, key::kCtrlEnd, key::kCtrlPgUp, key::kCtrlPgDn}},
    {"Shift-Tab", "\x1b[Z\x1b[9;2u", {key::kShiftTab, key::kShiftTab}},
    // Alt: ESC prefix, 8-bit meta.
    {"Alt-letters", "\x1b" "a\x1bQ\x1bm\x1bz", {key::Alt('a'), key::Alt('q'), key::Alt('m'), key::Alt('z')}},
    {"Alt-digits", "\x1b" "1\x1b" "9\x1b" "0", {key::Alt('1'), key::Alt('9'), key::Alt('0')}},
    {"Alt without a PC code keeps the Esc", "\x1b.", {27, '.'}},
    {"Esc before a control", "\x1b\r", {27, 13}},
    {"8-bit meta where it cannot be UTF-8", "\xe5x\xb1", {key::Alt('e'), 'x', key::Alt('1')}},
    // Kitty keyboard protocol and modifyOtherKeys.
    {"kitty Esc, Enter, Ctrl-Enter", "\x1b[27u\x1b[13u\x1b[13;5u", {27, 13, 10}},
    {"kitty Ctrl- and Alt-letters", "\x1b[98;5u\x1b[97;3u\x1b[49;3u", {2, key::Alt('a'), key::Alt('1')}},
    {"kitty shifted letter and text", "\x1b[97;2u\x1b[49;2;33u", {'A', '!'}},
    {"kitty key release is no key", "\x1b[97;5:3u", {}},
    {"kitty keypad", "\x1b[57400u\x1b[57414u\x1b[57419u", {'1', 13, key::kUp}},
    {"modifyOtherKeys Ctrl-Enter", "\x1b[27;5;13~", {10}},
    // Kitty with every key as an escape code, event types and associated text.
    {"kitty plain letters", "\x1b[97u\x1b[122u\x1b[32u", {'a', 'z', ' '}},
    {"kitty letters under Shift and CapsLock, with text",
     "\x1b[97;2;65u\x1b[97;65;65u\x1b[97;66;97u\x1b[97:65;2;65u", {'A', 'A', 'a', 'A'}},
    {"kitty letters under Shift and CapsLock, without text", "\x1b[97;2u\x1b[97;65u\x1b[97;66u\x1b[97;193u",
     {'A', 'A', 'a', 'A'}},
    {"kitty digits and symbols by their text", "\x1b[49u\x1b[49;2;33u\x1b[45;2;95u\x1b[49;65u\x1b[55;66;47u",
     {'1', '!', '_', '1', '/'}},
    {"kitty text from another level (AltGr)", "\x1b[113;;64u\x1b[50;1;64u", {'@', '@'}},
    {"kitty text without a code page character is dropped, not guessed", "\x1b[101;;8364ux", {'x'}},
    {"kitty text of several characters", "\x1b[39;;39:97u", {'\'', 'a'}},
    {"kitty non-ASCII letters", "\x1b[229u\x1b[229;2;197u\x1b[229;65;197u\x1b[246u",
     {134, 143, 143, 148}},
    {"kitty Enter, Tab, Backspace, Esc as codes", "\x1b[13u\x1b[9u\x1b[127u\x1b[27u\x1b[8u", {13, 9, 8, 27, 8}},
    {"kitty Enter, Tab, Backspace, Esc with locks on", "\x1b[13;193u\x1b[9;65u\x1b[127;65u\x1b[27;65u",
     {13, 9, 8, 27}},
    {"kitty Ctrl-Enter, Shift-Tab with locks on", "\x1b[13;69u\x1b[9;66u\x1b[13;2u", {10, key::kShiftTab, 13}},
    {"kitty Ctrl-letters", "\x1b[97;5u\x1b[122;5u\x1b[106;5u\x1b[97;70u\x1b[109;69u", {1, 26, 10, 1, 13}},
    {"kitty Ctrl with a non-letter is no key", "\x1b[49;5u\x1b[229;5u", {}},
    {"kitty Alt-letters and digits, locks on", "\x1b[113;67u\x1b[109;3u\x1b[48;3u\x1b[97;68u",
     {key::Alt('q'), key::Alt('m'), key::Alt('0'), key::Alt('a')}},
    {"kitty keypad with NumLock and text", "\x1b[57400;129;49u\x1b[57410;129;47u\x1b[57414;129u\x1b[57414;133u",
     {'1', '/', 13, 10}},
    {"kitty keypad without NumLock", "\x1b[57424u\x1b[57426u\x1b[57427u", {key::kEnd, key::kDel}},
    {"kitty function keys with locks", "\x1b[1;65P\x1b[1;66P\x1b[13;69~\x1b[15;67~\x1b[24;65~",
     {key::kF1, key::ShiftF(1), key::CtrlF(3), key::AltF(5), key::kF12}},
    {"kitty cursor keys with locks", "\x1b[1;65A\x1b[1;69D\x1b[5;69~\x1b[3;193~",
     {key::kUp, key::kCtrlLeft, key::kCtrlPgUp, key::kDel}},
    {"kitty releases are no keys", "\x1b[97;1:3u\x1b[13;65:3u\x1b[1;1:3A\x1b[15;1:3~\x1b[1;2:3P", {}},
    {"kitty repeats are presses", "\x1b[97;1:2u\x1b[1;1:2B\x1b[127;1:2u", {'a', key::kDown, 8}},
    {"kitty press, repeat, release", "\x1b[98u\x1b[98;1:2u\x1b[98;1:3u", {'b', 'b'}},
    {"kitty modifier and lock keys alone are no keys",
     "\x1b[57441;2u\x1b[57441;1:3u\x1b[57442;5u\x1b[57358u\x1b[57358;65:3u\x1b[57360;129u", {}},
    // Text.
    {"UTF-8 to code page 437", "\xc3\xa5\xc3\xa9\xc3\x96\xc2\xb0", {134, 130, 153, 248}},
    {"unmappable UTF-8 dropped", "a\xe2\x82\xac\xe6\x97\xa5\xf0\x9f\x98\x80z", {'a', 'z'}},
    {"control glyphs are not typed controls", "\xe2\x98\xba", {}},
    {"cut UTF-8 dropped", "\xe2\x82x", {'x'}},
    // Garbage is swallowed whole.
    {"unknown CSI", "\x1b[999;999X\x1b[?1;2c\x1b[>0;95;0c\x1b[2 qk", {'k'}},
    {"runaway sequence", "\x1b[" + std::string(200, '1') + "Ak", {'k'}},
    {"sequence broken by a control", "\x1b[1;\r", {13}},
    {"sequence broken by a new one", "\x1b[1;5\x1b[A", {key::kUp}},
    {"unknown SS3", "\x1bOzq", {'q'}},
};

TEST(KeyDecoder, Table) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Decode(c.bytes).keys, c.keys) << c.name;
  }
}

TEST(KeyDecoder, SplitReadsGiveTheSameKeys) {
  // Every case, fed one byte per read, decodes exactly as in one read.
  for (const Case& c : kCases) {
    KeyDecoder decoder;
    KeyDecoder::Output out;
    for (char b : c.bytes) decoder.Feed(std::string(1, b), out);
    decoder.Flush(out);
    EXPECT_EQ(out.keys, c.keys) << c.name;
  }
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  KeyDecoder::Output out;
  decoder.Feed("\x1b", out);
  EXPECT_TRUE(out.keys.empty());
  EXPECT_TRUE(decoder.Pending());
  decoder.Flush(out);
  EXPECT_EQ(out.keys, std::vector<KeyCode>{27});
  EXPECT_FALSE(decoder.Pending());

  // Two Escs: the first is alone at once, the second waits.
  out.keys.clear();
  decoder.Feed("\x1b\x1b", out);
  EXPECT_EQ(out.keys, std::vector<KeyCode>{27});
  decoder.Flush(out);
  EXPECT_EQ(out.keys, (std::vector<KeyCode>{27, 27}));

  // A sequence cut short by the timeout is swallowed, not typed.
  out.keys.clear();
  decoder.Feed("\x1b[1;5", out);
  decoder.Flush(out);
  decoder.Feed("D", out);
  EXPECT_EQ(out.keys, std::vector<KeyCode>{'D'});

  // "\eO" and "\e[" alone are the Alt keys they are.
  EXPECT_EQ(Decode("\x1bO").keys, std::vector<KeyCode>{key::Alt('o')});
  EXPECT_EQ(Decode("\x1b[").keys, (std::vector<KeyCode>{27, '['}));
}

TEST(KeyDecoder, MetaByteWaitsForAPossibleUtf8Continuation) {
  KeyDecoder decoder;
  KeyDecoder::Output out;
  decoder.Feed("\xc3", out);  // Alt-C in 8-bit meta, or the start of "å"
  EXPECT_TRUE(out.keys.empty());
  decoder.Feed("\xa5", out);
  EXPECT_EQ(out.keys, std::vector<KeyCode>{134});
  out.keys.clear();
  decoder.Feed("\xc3", out);
  decoder.Flush(out);
  EXPECT_EQ(out.keys, std::vector<KeyCode>{key::Alt('c')});
}

TEST(KeyDecoder, CapsLockReports) {
  struct CapsCase {
    const char* bytes;
    int caps;  // -1 no report
  };
  const CapsCase cases[] = {
      {"\x1b[27;65u", 1},      // kitty Esc with CapsLock on
      {"\x1b[97;69u", 1},      // Ctrl-a, CapsLock on
      {"\x1b[27;1u", 0},       // kitty report without it
      {"\x1b[1;5D", -1},       // xterm modifiers say nothing about locks
      {"a", -1},
      {"\x1b[57358u", 1},      // the CapsLock key itself toggles
  };
  for (const CapsCase& c : cases) EXPECT_EQ(Decode(c.bytes).caps_lock, c.caps) << c.bytes;

  KeyDecoder decoder;
  KeyDecoder::Output out;
  decoder.Feed("\x1b[57358u\x1b[57358;65:3u", out);  // press, release
  EXPECT_EQ(out.caps_lock, 1);
  decoder.Feed("\x1b[57358;65u\x1b[57358;65:3u", out);
  EXPECT_EQ(out.caps_lock, 0);
  EXPECT_TRUE(out.keys.empty());
  // Once kitty has spoken, its modifiers on legacy forms carry the locks too.
  decoder.Feed("\x1b[1;65A", out);
  EXPECT_EQ(out.caps_lock, 1);
  EXPECT_EQ(out.keys, std::vector<KeyCode>{key::kUp});
}

struct LockCase {
  const char* name;
  std::string bytes;
  std::vector<KeyCode> keys;
  int caps;  // the last report: -1 none, 0 off, 1 on
};

// Lock state from the kitty protocol, whichever way the terminal reports a
// lock key's own press (the lock as it was, or as it becomes).
const std::vector<LockCase> kLockCases = {
    {"press, terminal shows the lock before it", "\x1b[97u\x1b[57358u", {'a'}, 1},
    {"press, terminal shows the lock after it", "\x1b[97u\x1b[57358;65u", {'a'}, 1},
    {"off again, before", "\x1b[97;65;65u\x1b[57358;65u", {'A'}, 0},
    {"off again, after", "\x1b[97;65;65u\x1b[57358u", {'A'}, 0},
    {"press and release", "\x1b[57358u\x1b[57358;65:3u", {}, 1},
    {"held: repeats do not toggle", "\x1b[57358u\x1b[57358;65:2u\x1b[57358;65:2u", {}, 1},
    {"the release mends a lock that was on at start", "\x1b[57358;65u\x1b[57358;1:3u", {}, 0},
    {"twice without releases", "\x1b[57358u\x1b[57358u", {}, 0},
    // As measured in kitty 0.26 under X: every event shows the lock as it was
    // before it, and the unlocking happens at the second key's release.
    {"kitty under X: the first CapsLock locks", "\x1b[?27u\x1b[57358u\x1b[57358;65:3u", {}, 1},
    {"kitty under X: the second unlocks, though its release shows the lock on",
     "\x1b[?27u\x1b[57358u\x1b[57358;65:3u\x1b[57358;65u\x1b[57358;65:3u", {}, 0},
    {"kitty under X: and the next key agrees",
     "\x1b[?27u\x1b[57358u\x1b[57358;65:3u\x1b[57358;65u\x1b[57358;65:3u\x1b[97u", {'a'}, 0},
    {"kitty under X, keys from XTEST: each press shows the lock on",
     "\x1b[?27u\x1b[57358;65u\x1b[57358;65:3u\x1b[97;65;65u\x1b[97;65:3u\x1b[57358;65u\x1b[57358;65:3u", {'A'}, 0},
    // The other orders terminals use.
    {"shown as it becomes, unlocked at the release",
     "\x1b[57358;65u\x1b[57358;65:3u\x1b[57358;65u\x1b[57358;1:3u", {}, 0},
    {"shown as it becomes, unlocked at the press", "\x1b[57358;65u\x1b[57358;65:3u\x1b[57358u\x1b[57358;1:3u",
     {}, 0},
    {"press as it was, release as it becomes", "\x1b[57358u\x1b[57358;65:3u\x1b[57358;65u\x1b[57358;1:3u", {}, 0},
    {"the next key's lock bit is the final word",
     "\x1b[57358u\x1b[57358;65:3u\x1b[57358;65u\x1b[57358;65:3u\x1b[98;65;66u", {'B'}, 1},
    {"a key let go while the unlocking key is down proves nothing",
     "\x1b[?27u\x1b[97;65;65u\x1b[57358;65u\x1b[97;65:3u\x1b[57358;65:3u", {'A'}, 0},
    {"a key let go while the locking key is down proves nothing",
     "\x1b[?27u\x1b[97u\x1b[57358u\x1b[97;1:3u\x1b[57358;65:3u", {'a'}, 1},
    {"keys after the lock key is up count again",
     "\x1b[?27u\x1b[57358u\x1b[57358;65:3u\x1b[97;1;97u", {'a'}, 0},
    {"without reported releases the lock key is never thought down", "\x1b[57358u\x1b[97u", {'a'}, 0},
    {"a key with the lock on", "\x1b[100;65;68u", {'D'}, 1},
    {"a key without the modifier field: lock off", "\x1b[100;65;68u\x1b[101u", {'D', 'e'}, 0},
    {"a release carries the lock", "\x1b[100;65:3u", {}, 1},
    {"a modifier key alone carries the lock", "\x1b[57441;66u", {}, 1},
    {"the lock follows within the next key", "\x1b[57358u\x1b[97;65;65u\x1b[57358;65u\x1b[98u", {'A', 'b'}, 0},
    {"keys before and after a press", "\x1b[49u\x1b[57358u\x1b[50;65u", {'1', '2'}, 1},
    {"legacy forms once the protocol answered", "\x1b[?27u\x1b[1;65A\x1b[B", {key::kUp, key::kDown}, 0},
    {"legacy forms once a CSI u was seen", "\x1b[27u\x1b[1;65P\x1b[5~", {27, key::kF1, key::kPgUp}, 0},
    {"lock bits alone tell the protocol", "\x1b[1;65A", {key::kUp}, 1},
    {"legacy forms without the protocol say nothing", "\x1b[A\x1b[1;5D\x1b[5;5~\x1b[1;2P",
     {key::kUp, key::kCtrlLeft, key::kCtrlPgUp, key::ShiftF(1)}, -1},
    {"plain bytes say nothing", "aA\r\xc3\xa5", {'a', 'A', 13, 134}, -1},
    {"the answer alone says nothing", "\x1b[?27u", {}, -1},
    {"replies that are no keys say nothing", "\x1b[?27u\x1b[12;40R\x1b[0n\x1b[999;65X\x1b[u", {}, -1},
};

TEST(KeyDecoder, LockStateInEveryRead) {
  // Whole, split at every byte, and one byte a read: the same keys and lock.
  for (const LockCase& c : kLockCases) {
    for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      KeyDecoder::Output out;
      decoder.Feed(c.bytes.substr(0, cut), out);
      decoder.Feed(c.bytes.substr(cut), out);
      decoder.Flush(out);
      EXPECT_EQ(out.keys, c.keys) << c.name << ", cut at " << cut;
      EXPECT_EQ(out.caps_lock, c.caps) << c.name << ", cut at " << cut;
    }
    KeyDecoder decoder;
    KeyDecoder::Output out;
    for (char b : c.bytes) decoder.Feed(std::string(1, b), out);
    decoder.Flush(out);
    EXPECT_EQ(out.keys, c.keys) << c.name << ", a byte a read";
    EXPECT_EQ(out.caps_lock, c.caps) << c.name << ", a byte a read";
  }
}

TEST(KeyDecoder, LockStateFollowsEachEvent) {
  // The state after every event of a typing session, one read each: the
  // front end copies each read's last report into the keyboard flags.
  struct Step {
    const char* bytes;
    int caps;
  };
  const Step steps[] = {
      {"\x1b[?27u", -1},            // the protocol answered
      {"\x1b[97u", 0},              // a
      {"\x1b[57358u", 1},           // CapsLock pressed: on at once
      {"\x1b[57358;65:3u", 1},      // released
      {"\x1b[97;65;65u", 1},        // A
      {"\x1b[97;65:3u", 1},
      {"\x1b[57358;65u", 0},        // pressed again: off at once
      {"\x1b[57358;65:3u", 0},      // released: kitty under X still shows the lock on
      {"\x1b[1;1:2B", 0},           // Down repeating
      {"\x1b[57358u", 1},
      {"\x1b[15;65~", 1},           // F5 while on
  };
  KeyDecoder decoder;
  for (const Step& step : steps) {
    KeyDecoder::Output out;
    decoder.Feed(step.bytes, out);
    EXPECT_EQ(out.caps_lock, step.caps) << step.bytes;
  }
  EXPECT_TRUE(decoder.KittySeen());
}

TEST(KeyDecoder, EightBitMetaOnceTheTerminalSendsIt) {
  // xterm's default: Alt sets the eighth bit, sent as UTF-8.
  struct MetaCase {
    const char* name;
    std::vector<std::string> reads;
    std::vector<KeyCode> meta, text;  // with 8-bit meta on, and as by default
  };
  const MetaCase cases[] = {
      {"Alt-X", {"\xc3\xb8"}, {key::Alt('x')}, {}},
      {"Alt-3", {"\xc2\xb3"}, {key::Alt('3')}, {}},
      {"Alt-H, Alt-2", {"\xc3\xa8", "\xc2\xb2"}, {key::Alt('h'), key::Alt('2')}, {138, 253}},
      {"Alt-Shift-Q", {"\xc3\x91"}, {key::Alt('q')}, {165}},
      {"Alt-0, Alt-minus, Alt-equals", {"\xc2\xb0", "\xc2\xad", "\xc2\xbd"},
       {key::Alt('0'), key::Alt('-'), key::Alt('=')}, {248, 171}},
      {"Alt with no PC code is no key", {"\xc2\xae"}, {}, {}},
      {"a character in a longer read stays text", {"\xc3\xa5x"}, {134, 'x'}, {134, 'x'}},
      {"other characters stay text", {"\xc3\x96", "\xe2\x82\xac", "a"}, {key::Alt('V'), 'a'}, {153, 'a'}},
      {"plain keys and sequences are untouched", {"a", "\x1b[A", "\x1bx"},
       {'a', key::kUp, key::Alt('x')}, {'a', key::kUp, key::Alt('x')}},
  };
  for (const MetaCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool meta : {true, false}) {
      KeyDecoder decoder;
      decoder.SetEightBitMeta(meta);
      KeyDecoder::Output out;
      for (const std::string& read : c.reads) decoder.Feed(read, out);
      decoder.Flush(out);
      EXPECT_EQ(out.keys, meta ? c.meta : c.text) << (meta ? "8-bit meta" : "default");
    }
  }
}

TEST(KeyDecoder, AnswersToQueriesAreNoKeys) {
  KeyDecoder decoder;
  KeyDecoder::Output out;
  EXPECT_EQ(decoder.ModeReport(1036), -1);
  EXPECT_EQ(decoder.DeviceAttributesSeen(), 0);
  decoder.Feed("\x1b[?1036;2$y\x1b[?1039;0$yx\x1b[?64;1;2;6;9;15;18;21;22c", out);
  EXPECT_EQ(decoder.ModeReport(1036), 2);
  EXPECT_EQ(decoder.ModeReport(1039), 0);
  EXPECT_EQ(decoder.ModeReport(1049), -1);
  EXPECT_EQ(decoder.DeviceAttributesSeen(), 1);
  EXPECT_FALSE(decoder.KittySeen());
  decoder.Feed("\x1b[?1036;1$y\x1b[?1;2c\x1b[?0u", out);
  EXPECT_EQ(decoder.ModeReport(1036), 1);
  EXPECT_EQ(decoder.DeviceAttributesSeen(), 2);
  EXPECT_TRUE(decoder.KittySeen());
  // A DECRQM answer for an ANSI mode or one cut short is not taken.
  decoder.Feed("\x1b[?$y\x1b[?1037$y", out);
  EXPECT_EQ(decoder.ModeReport(1037), -1);
  EXPECT_EQ(out.keys, std::vector<KeyCode>{'x'});
  EXPECT_EQ(out.caps_lock, -1);
}

// Random bytes, heavy in what sequences are made of, fed in random reads with
// random timeouts between them: the decoder never crashes, only yields
// well-formed PC keys, is never left holding bytes after a timeout, and reads
// a plain key correctly right after the garbage.
TEST(KeyDecoder, RandomBytesNeverBreakIt) {
  static const char kAlphabet[] = "\x1b[O;:?>u~ABCDHFPQRSZ0123456789\x7f\r\n\t\xc3\xa5\xe2\x82\xf0\x9f\x80\xff";
  std::mt19937 random(20261223);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(std::uniform_int_distribution<int>(1, 300)(random), '\0');
    for (char& b : bytes) {
      b = random() % 4 == 0 ? static_cast<char>(random() % 256)
                            : kAlphabet[random() % (sizeof kAlphabet - 1)];
    }
    KeyDecoder whole;
    KeyDecoder::Output whole_out;
    whole.Feed(bytes, whole_out);
    whole.Flush(whole_out);

    KeyDecoder split;
    KeyDecoder::Output split_out;
    for (size_t at = 0; at < bytes.size();) {
      const size_t n = std::min<size_t>(bytes.size() - at, 1 + random() % 8);
      split.Feed(std::string_view(bytes).substr(at, n), split_out);
      at += n;
    }
    split.Flush(split_out);
    // Reads split anywhere (no timeout between them) decode as one read.
    ASSERT_EQ(split_out.keys, whole_out.keys) << "round " << round;

    KeyDecoder timed;
    KeyDecoder::Output out;
    for (size_t at = 0; at < bytes.size();) {
      const size_t n = std::min<size_t>(bytes.size() - at, 1 + random() % 8);
      timed.Feed(std::string_view(bytes).substr(at, n), out);
      at += n;
      if (random() % 3 == 0) {
        timed.Flush(out);
        ASSERT_FALSE(timed.Pending()) << "round " << round;
      }
    }
    timed.Flush(out);
    ASSERT_FALSE(timed.Pending()) << "round " << round;
    for (KeyCode key : out.keys) {
      const bool ordinary = key >= 1 && key <= 255;
      const bool extended = (key & 0xFF) == 0 && (key >> 8) != 0;
      ASSERT_TRUE(ordinary || extended) << "round " << round << " key " << key;
    }
    ASSERT_GE(out.caps_lock, -1);
    ASSERT_LE(out.caps_lock, 1);

    KeyDecoder::Output after;
    timed.Feed("\x1b[Ax", after);
    ASSERT_EQ(after.keys, (std::vector<KeyCode>{key::kUp, 'x'})) << "round " << round;
  }
}

}  // namespace
