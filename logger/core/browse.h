// Moving the entry line through the log, and the time/date dialogs.
#pragma once

void RedrawLogWindow(int direction);
// The moves answer false when there is nowhere to go (and then do nothing).
bool LineUp();
bool LineDown();
bool PageUp();
bool PageDown();
bool ScrollToStart();
bool ScrollToEnd();
void JumpToStart();
void JumpToEnd();
void JumpToQso();
// The time and date of a logged contact; false on the new contact.
bool EditQsoTime();
void ClockDialog();
