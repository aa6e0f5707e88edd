// Help pages, the orderly quit and the screen saver.
#pragma once

#include <string>

// The help pages, with the TX/RX letters held while they cover them; the
// background is the log window's afterwards.
void ShowHelp();
void ConfirmQuit();
// The writes of a confirmed quit, without the question: also run by SIGTERM
// and SIGHUP. Ends the program with exit code 0.
[[noreturn]] void QuitWrites();
// The writes of subsystems above the commands (the database) that the quit
// makes after the contest's own files; the main block registers them.
void SetFurtherQuitWrites(void (*writes)());
void ScreenSaver(const std::string& text);
// Alt-M: the screen saver with the program's name and the own call.
void ShowScreenSaver();
