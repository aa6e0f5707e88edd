// The commands that set the keyer: CQCQnn, ABBREV, SOUNDnnn, QRQnn, COMn,
// LPTn. A prefix command is told the rest of the text after its word; each
// shows its effect on the status panel (or, for a port that is not there, on
// the message line).
#pragma once

#include <string>

void CqcqCommand(const std::string& argument);
void AbbrevCommand();
void SoundCommand(const std::string& argument);
void QrqCommand(const std::string& argument);
void ComCommand(const std::string& argument);
void LptCommand(const std::string& argument);
