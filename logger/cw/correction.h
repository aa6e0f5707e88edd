// The correction text: the letters typed into the CALL field after the Ins
// message, which the keyer sends in place of a "#" in the queue.
#pragma once

#include <string>

// The Ins message: the letters start afresh and collecting begins.
void StartCorrection();
// A character typed into the CALL field, whose text is now call: kept while
// collecting (at most four), and the call handed to the keyer for %1 in the
// same step, so a letter never reaches the air in both or in neither.
void CollectCorrection(char ch, const std::string& call);
// Backspace in the CALL field: the last letter goes and collecting stops.
void DropCorrectionChar();
// Del in the CALL field: collecting stops, the letters go.
void StopCollecting();
// A wipe: the letters go; collecting goes on, so a call typed anew still
// reaches the message.
void EmptyCorrection();
// Esc in the CALL field: the CW being sent stops, and with it the correction.
void StopSendingAndCorrection();
