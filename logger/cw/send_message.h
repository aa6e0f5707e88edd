// The send keys: the CW messages F1..F10 and the Ins message, the message
// queued when a contact is stored with "+", and the editing of the buffers.
#pragma once

#include <cstdint>
#include <string>

#include "formats/qso_record.h"
#include "logger/core/hot_keys.h"

// key: the scan code, F1..F10 = 59..68, Ins = 82. In SSB nothing is queued;
// returns whether the message went into the queue.
bool SendMessage(uint8_t scan);
// The F3 message for a contact just stored with "+": %1..%3 are that
// contact's, not those of the empty line that opens next. A call changed
// after Ins goes out again first.
void SendAfterStore(const QsoRecord& stored, bool resend_call);
// Shift-F1..Shift-F10 = scan codes 84..93.
void EditCwBuffer(uint8_t scan);
void ShowMacroHelp();
// The hot key form of EditCwBuffer.
bool EditCwBufferKey(const KeyPress& press);
// A new F10 text: every "#" removed and "####" put right after its first
// "%1" (after its first character without one), cut to 50.
std::string WithCorrectionMarks(const std::string& text);
// The values of %1..%3 put into text now, pairing "%" with the next
// character as the keyer does; other marks stay for the keyer.
std::string ExpandContactMacros(const std::string& text, const QsoRecord& qso, bool abbreviate);
