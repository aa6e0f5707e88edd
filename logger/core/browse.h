// Moving the entry line through the log, and the time/date dialogs.
#pragma once

void RedrawLogWindow(int direction);
void LineUp();
void LineDown();
void PageUp();
void PageDown();
void ScrollToStart();
void ScrollToEnd();
void JumpToStart();
void JumpToEnd();
void JumpToQso();
void EditQsoTime();
void ClockDialog();
