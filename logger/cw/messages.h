// The CW messages: the stock texts the keyer sends from the send queue.
#pragma once

// A duplicate found while CW is being sent: the rest of the message gives way
// to two blanks and the F9 message ("SRI QSO B4" by default).
void SendQsoB4();

// The messages a new contest starts with (F5 keeps what it holds).
void SetDefaultBuffers();
