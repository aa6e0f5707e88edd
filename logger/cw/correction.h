// The correction text: the letters typed into the CALL field after the Ins
// message, which the keyer sends in place of a "#" in the queue.
#pragma once

// A character typed into the CALL field: kept while collecting (at most four).
void CollectCorrection(char ch);
// Backspace in the CALL field: the last letter goes and collecting stops.
void DropCorrectionChar();
// Del in the CALL field: collecting stops, the letters go.
void StopCollecting();
// A wipe: the letters go; collecting goes on, so a call typed anew still
// reaches the message.
void EmptyCorrection();
// Esc in the CALL field: the CW being sent stops, and with it the correction.
void StopSendingAndCorrection();
