// Macros and the correction text: what the keyer puts in place of "%1".."%5"
// and "#" when it reaches them.
#pragma once

#include <string>

// Cut to 6 characters; with ABBREV on every 9 becomes N and every 0 T.
std::string AbbreviateNumbers(const std::string& text, bool abbreviate);
// The serial sent of a contact as the messages key it: blanks removed, "0"
// in front until it is at least 3 characters.
std::string SerialTextOf(const std::string& serial_sent);

// The texts %1..%5 stand for, taken from the entry line and the contest and
// handed to the keyer in one step. The foreground calls it whenever they may
// have changed (every key of the entry line, every send key).
void PublishMacroTexts();
// The own call %5 stands for, from the contest parameters.
void SetMacroOwnCall(const std::string& call);
// The serial text of the current contact, for %3 and keyboard CW.
void PrepareSerialText();

// Keyer tick, lock held, the queue starting with "%" or "#".
void ExpandMacro();
void InsertCorrection();
// Puts text in front of the queue (cut at 255, keeping an end-of-call mark
// at its end), to be keyed as it stands. Lock held.
void InsertAtQueueFront(const std::string& text);
