// Keyboard CW: the keyboard as a keyer (Alt-K).
#pragma once

// Keys until Alt-K, Alt-X or an Esc with nothing queued. Works in either mode.
void KeyboardCw();
