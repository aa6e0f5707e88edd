// Help pages, the orderly quit and the screen saver.
#pragma once

#include <string>

void ShowHelp();
void ConfirmQuit();
// The writes of a confirmed quit, without the question: also run by SIGTERM
// and SIGHUP. Ends the program with exit code 0.
[[noreturn]] void QuitWrites();
void ScreenSaver(const std::string& text);
