// The entry line: the contact on row EntryRow of the log window, its
// defaults, how it is drawn, and the changes the hot keys make to it.
#pragma once

#include <string>

#include "logger/core/hot_keys.h"

// The default reports of a mode: "59 " / "599"; the mode's text in a record.
std::string NormalReport(int mode);
std::string ModeText(int mode);
// The reports a new contact starts with: "59A" in aurora mode, else the
// normal report of the current mode.
std::string DefaultReport();

// Every pass of the loop starts a new line from the defaults.
void PrepareNewLine();
void DrawEntryLine();
void WritePoints();
// One or two digits are padded to three: 7 is logged as 007.
void PadSerialReceived();

// Mode change: the new contact takes the mode and its default reports; an
// old one only has its mode text and reports set, the loop's mode stays.
void ChangeMode(int mode);
bool ChangeModeByKey(const KeyPress& press);  // Alt-F3 SSB, Alt-F4 CW
// Wipes the new line, or cancels a logged contact (it keeps its number).
void WipeOrCancel();
// From the fields after CALL only the new line can be wiped.
bool WipeNewQso();
// F1..F10 and Ins: the CW messages. In the CALL field Ins first checks the
// call for a duplicate (the F9 message goes instead of the exchange), and
// a new contact in SSB switches to CW, so the keys work in either mode.
bool SendCwMessageKey(const KeyPress& press);
// "+" at the end of the locator: store, then send the F3 message.
void MarkSendAfterLog();

// Aurora mode: the new contact's reports become "59A" (on) or the normal
// report of the current mode (off), and every later new contact starts so.
void SetAurora(bool on);
// The notebook's Ctrl-Enter: a call and a locator for the new contact.
void CopyToNewQso(const std::string& call, const std::string& locator);
