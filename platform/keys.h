// The PC key codes: the one table every part of the system names keys by.
//
// A PC key is a 16-bit code: an ordinary key is its character (1..255, code
// page 437), an extended key is its BIOS scan code * 256. The decoder makes
// these codes from terminal bytes, ReadKey hands them to the programs, and
// the tests script them; each code is defined here once.
#pragma once

#include <cstdint>

namespace pc {
using KeyCode = uint16_t;
constexpr KeyCode Extended(uint8_t scan) { return static_cast<KeyCode>(scan << 8); }
}  // namespace pc

namespace key {

using pc::Extended;
using pc::KeyCode;

// The scan code of an extended key, 0 for an ordinary one.
constexpr uint8_t ScanOf(KeyCode code) { return static_cast<uint8_t>(code >> 8); }
constexpr bool IsExtended(KeyCode code) { return code >= 256; }

// --- Ordinary keys ------------------------------------------------------------
constexpr KeyCode kBackspace = 8, kTab = 9, kCtrlEnter = 10, kEnter = 13, kEsc = 27, kSpace = 32;

// Ctrl-letter: 1..26; 0 for anything else.
constexpr KeyCode Ctrl(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c - 'a' + 1);
  if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(c - 'A' + 1);
  return 0;
}
constexpr KeyCode kCtrlB = Ctrl('B'), kCtrlD = Ctrl('D'), kCtrlL = Ctrl('L'), kCtrlN = Ctrl('N'),
                  kCtrlS = Ctrl('S'), kCtrlX = Ctrl('X');

// --- Function keys: F1..F10 in four shifts, F11 and F12 ----------------------
constexpr KeyCode F(int n) { return Extended(static_cast<uint8_t>(58 + n)); }        // F1..F10
constexpr KeyCode ShiftF(int n) { return Extended(static_cast<uint8_t>(83 + n)); }   // Shift-F1..F10
constexpr KeyCode CtrlF(int n) { return Extended(static_cast<uint8_t>(93 + n)); }    // Ctrl-F1..F10
constexpr KeyCode AltF(int n) { return Extended(static_cast<uint8_t>(103 + n)); }    // Alt-F1..F10
constexpr KeyCode kF1 = F(1), kF2 = F(2), kF3 = F(3), kF4 = F(4), kF5 = F(5), kF6 = F(6), kF7 = F(7),
                  kF8 = F(8), kF9 = F(9), kF10 = F(10);
constexpr KeyCode kAltF3 = AltF(3), kAltF4 = AltF(4), kAltF8 = AltF(8);
constexpr KeyCode kF11 = Extended(133), kF12 = Extended(134), kShiftF11 = Extended(135), kShiftF12 = Extended(136),
                  kCtrlF11 = Extended(137), kCtrlF12 = Extended(138), kAltF11 = Extended(139),
                  kAltF12 = Extended(140);

// --- Cursor and editing keys, plain (Shift gives the same code) ---------------
constexpr KeyCode kHome = Extended(71), kUp = Extended(72), kPgUp = Extended(73), kLeft = Extended(75),
                  kRight = Extended(77), kEnd = Extended(79), kDown = Extended(80), kPgDn = Extended(81),
                  kIns = Extended(82), kDel = Extended(83), kShiftTab = Extended(15);
// With Ctrl.
constexpr KeyCode kCtrlLeft = Extended(115), kCtrlRight = Extended(116), kCtrlEnd = Extended(117),
                  kCtrlPgDn = Extended(118), kCtrlHome = Extended(119), kCtrlPgUp = Extended(132),
                  kCtrlUp = Extended(141), kCtrlDown = Extended(145), kCtrlIns = Extended(146),
                  kCtrlDel = Extended(147);
// With Alt.
constexpr KeyCode kAltHome = Extended(151), kAltUp = Extended(152), kAltPgUp = Extended(153),
                  kAltLeft = Extended(155), kAltRight = Extended(157), kAltEnd = Extended(159),
                  kAltDown = Extended(160), kAltPgDn = Extended(161), kAltIns = Extended(162),
                  kAltDel = Extended(163);

// The extended key of scan code 10: the dialog fields end on it as on Esc.
constexpr KeyCode kScan10 = Extended(10);

// --- Alt with a letter, a digit, "-" or "=" -----------------------------------
// 0 when the PC has no Alt code for the character.
constexpr KeyCode Alt(char c) {
  // BIOS scan codes of the letter keys, A..Z.
  constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return Extended(kLetterScan[c - 'a']);
  if (c >= 'A' && c <= 'Z') return Extended(kLetterScan[c - 'A']);
  if (c >= '1' && c <= '9') return Extended(static_cast<uint8_t>(120 + (c - '1')));
  if (c == '0') return Extended(129);
  if (c == '-') return Extended(130);
  if (c == '=') return Extended(131);
  return 0;
}
constexpr KeyCode kAltB = Alt('B'), kAltC = Alt('C'), kAltD = Alt('D'), kAltE = Alt('E'), kAltF = Alt('F'),
                  kAltH = Alt('H'), kAltI = Alt('I'), kAltK = Alt('K'), kAltM = Alt('M'), kAltN = Alt('N'),
                  kAltP = Alt('P'), kAltS = Alt('S'), kAltT = Alt('T'), kAltW = Alt('W'), kAltX = Alt('X');
constexpr KeyCode kAlt0 = Alt('0'), kAlt1 = Alt('1'), kAlt8 = Alt('8');

}  // namespace key
