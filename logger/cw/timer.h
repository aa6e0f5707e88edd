// The fast timer and the three interrupt handlers.
#pragma once

#include <cstdint>

uint8_t FindFreeVector();
void InstallTimer();
void RemoveTimer();
void FastTickHandler();
void SlowTickHandler();
void KeyerTickHandler();
